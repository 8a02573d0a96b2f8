/*
 * Builds a modal question from a title, plain-text paragraphs and a list of buttons, and reports a
 * click by emitting `chosen` with that button's object name. Choosing does not close the dialog,
 * so the receiver can call setBusy while its action runs and close it afterwards; Cancel rejects
 * it at once.
 */
#include "ui/workspace/WorkspaceChoiceDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

WorkspaceChoiceDialog::WorkspaceChoiceDialog(const QString& title, const QStringList& paragraphs,
    const std::vector<ChoiceButton>& buttons, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setProperty("role", QStringLiteral("heading"));
    layout->addWidget(heading);
    for (const QString& text : paragraphs) {
        auto* paragraph = new QLabel(text);
        paragraph->setTextFormat(Qt::PlainText);
        paragraph->setWordWrap(true);
        paragraph->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(paragraph);
    }
    layout->addSpacing(8);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Cancel is the default and the choice buttons give up autoDefault below, so Enter leads to
    // Cancel even when one of them has the focus.
    cancel->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(cancel);
    m_buttons.push_back(cancel);
    for (const ChoiceButton& choice : buttons) {
        // The texts are shown as written: a "&" in them is no mnemonic marker.
        auto* button = new QPushButton(QString(choice.text).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setObjectName(choice.objectName);
        button->setAutoDefault(false);
        if (!choice.role.isEmpty())
            button->setProperty("role", choice.role);
        connect(
            button, &QPushButton::clicked, this, [this, name = choice.objectName] { Q_EMIT chosen(name); });
        row->addWidget(button);
        m_buttons.push_back(button);
    }
    layout->addLayout(row);
}

void WorkspaceChoiceDialog::setBusy(bool busy)
{
    // Cancel is in the list too and is disabled with the rest. Escape still closes the dialog, so
    // a caller waiting for a result needs a guarded pointer to it.
    for (QPushButton* button : m_buttons)
        button->setEnabled(!busy);
}

} // namespace brindlet
