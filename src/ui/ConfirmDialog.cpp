/*
 * Asks the user to confirm a step, or to save before it, and blocks until there is an answer. The
 * constructor builds one layout with two or three buttons, each ending the dialog with its own
 * result code, which `ask` and `askToSave` turn into a bool or a `SaveChoice`. An answer set
 * beforehand is used up by the next matching call, which then creates no dialog.
 */
#include "ui/ConfirmDialog.h"

#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

// Both are shared by the whole program and each holds at most one answer. They are independent: an
// answer for `ask` does not affect `askToSave`.
std::optional<bool> ConfirmDialog::s_nextAnswer;
std::optional<ConfirmDialog::SaveChoice> ConfirmDialog::s_nextSaveChoice;

// `saveLabel` decides the form: empty gives Cancel and the confirm button, anything else adds a
// save button and changes what the confirm button returns.
ConfirmDialog::ConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel,
    QWidget* parent, const QString& saveLabel)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("confirmIcon"));
    icon->setPixmap(
        ThemedIconEngine::icon(QStringLiteral("notice-warning"), IconTone::Warning).pixmap(22, 22));
    body->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("confirmTitle"));
    heading->setProperty("role", QStringLiteral("heading"));
    // Plain text keeps markup in a title literal: `<b>` appears as typed instead of turning the
    // text bold.
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    texts->addWidget(heading);
    auto* message = new QLabel(text, this);
    message->setObjectName(QStringLiteral("confirmText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    texts->addWidget(message);
    body->addLayout(texts, 1);
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("confirmCancelButton"));
    // Enter lands on Cancel, so a hasty key press does not confirm. The other buttons turn off
    // auto-default, which buttons in a dialog have by default, so they do not take over that role
    // when focused.
    cancel->setDefault(true);
    cancel->setAutoDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* confirm = new QPushButton(confirmLabel, this);
    confirm->setObjectName(QStringLiteral("confirmDangerButton"));
    confirm->setProperty("role", QStringLiteral("danger"));
    confirm->setAutoDefault(false);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    if (saveLabel.isEmpty()) {
        connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    } else {
        // Accepted now belongs to the save button, so this one needs a code of its own.
        // `kDiscarded` must differ from `Rejected` (0) and `Accepted` (1), or `askToSave` could
        // not tell the three apart.
        connect(confirm, &QPushButton::clicked, this, [this] { done(kDiscarded); });
        auto* save = new QPushButton(saveLabel, this);
        save->setObjectName(QStringLiteral("confirmSaveButton"));
        save->setProperty("role", QStringLiteral("primary"));
        save->setAutoDefault(false);
        connect(save, &QPushButton::clicked, this, &QDialog::accept);
        buttons->addWidget(save);
    }
    layout->addLayout(buttons);

    cancel->setFocus();
}

bool ConfirmDialog::ask(
    QWidget* parent, const QString& title, const QString& text, const QString& confirmLabel)
{
    if (s_nextAnswer) {
        // The answer is copied out before the reset, so it serves one call and the next one shows
        // the dialog again.
        const bool answer = *s_nextAnswer;
        s_nextAnswer.reset();
        return answer;
    }
    ConfirmDialog dialog(title, text, confirmLabel, parent);
    // Escape and closing the window reject the dialog, so they count as a no.
    return dialog.exec() == QDialog::Accepted;
}

void ConfirmDialog::setNextAnswer(bool confirm)
{
    // A second call before the next `ask` replaces the first answer; they do not queue up.
    s_nextAnswer = confirm;
}

ConfirmDialog::SaveChoice ConfirmDialog::askToSave(QWidget* parent, const QString& title, const QString& text)
{
    // `exchange` empties the slot and hands back the old value in one step, so the choice serves
    // one call only.
    if (s_nextSaveChoice)
        return *std::exchange(s_nextSaveChoice, std::nullopt);
    ConfirmDialog dialog(title, text, tr("Don't Save"), parent, tr("Save"));
    switch (dialog.exec()) {
    case QDialog::Accepted:
        return SaveChoice::Save;
    case kDiscarded:
        return SaveChoice::DontSave;
    // Cancel, Escape and closing the window all end up here, so leaving without a choice neither
    // saves nor discards.
    default:
        return SaveChoice::Cancel;
    }
}

void ConfirmDialog::setNextSaveChoice(SaveChoice choice)
{
    s_nextSaveChoice = choice;
}

} // namespace brindlet
