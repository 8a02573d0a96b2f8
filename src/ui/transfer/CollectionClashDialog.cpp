/*
 * Asks what to do with an import whose name is taken, offering one button for each answer. A
 * button stores its answer and calls done(), where Escape and the close box arrive as well, so
 * answered() is emitted from a single place. The default answer is Cancel, and a rejected dialog
 * is forced back to it.
 */
#include "ui/transfer/CollectionClashDialog.h"

#include "ui/ThemedIconEngine.h"
#include "ui/transfer/Alert.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// A full-width button with a bold first line and an explaining second one.
QPushButton* answerButton(const QString& title, const QString& detail, const QString& objectName)
{
    auto* button = new QPushButton;
    button->setObjectName(objectName);
    button->setProperty("role", "answer");
    button->setAutoDefault(false);
    auto* layout = new QVBoxLayout(button);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "strong");
    // Both labels cover the button, so they let the mouse through; otherwise a click on the words
    // would not press it.
    heading->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(heading);
    auto* text = new QLabel(detail);
    text->setProperty("role", "secondary");
    text->setWordWrap(true);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(text);
    // The button has no text of its own, only labels laid over it, so assistive tools need the
    // title given as its name.
    button->setAccessibleName(title);
    return button;
}

} // namespace

CollectionClashDialog::CollectionClashDialog(const QString& existingName, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("collectionClashDialog"));
    setWindowTitle(tr("Collection Already Exists"));
    setWindowIcon(ThemedIconEngine::icon(QStringLiteral("notice-warning"), IconTone::Primary));
    setModal(true);
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);

    auto* heading = new QLabel(tr("Collection Already Exists"));
    heading->setProperty("role", "title");
    layout->addWidget(heading);
    auto* alert = new Alert(QStringLiteral("warning"), QStringLiteral("clashAlert"), false);
    alert->present(tr("A collection named \"%1\" already exists.").arg(existingName),
        { tr("What would you like to do?") });
    layout->addWidget(alert);

    const struct {
        QString title;
        QString detail;
        const char* name;
        Answer answer;
    } answers[] = {
        { tr("Replace existing collection"),
            tr("The existing collection will be overwritten with the imported data"), "replaceButton",
            Answer::Replace },
        { tr("Create a copy"),
            tr("Import as a new collection with a different name (e.g., \"%1 (1)\")").arg(existingName),
            "copyButton", Answer::Copy },
        { tr("Cancel"), {}, "cancelButton", Answer::Cancel },
    };
    for (const auto& entry : answers) {
        // Only Cancel has no detail and becomes a plain button. The empty object name handed to
        // answerButton() is replaced just below.
        QPushButton* button = entry.detail.isEmpty() ? new QPushButton(entry.title)
                                                     : answerButton(entry.title, entry.detail, {});
        button->setObjectName(QLatin1String(entry.name));
        // In a dialog, push buttons are auto-default unless told otherwise; this keeps Return from
        // choosing an answer such as Replace by accident.
        button->setAutoDefault(false);
        // The answer is stored before done(), which emits it. Copy, for example, closes with
        // Accepted and is kept, while Cancel closes with Rejected.
        connect(button, &QPushButton::clicked, this, [this, answer = entry.answer] {
            m_answer = answer;
            done(answer == Answer::Cancel ? Rejected : Accepted);
        });
        layout->addWidget(button);
    }
    layout->addStretch(1);
}

void CollectionClashDialog::done(int result)
{
    // Escape and the close box end here as well; they mean "Cancel".
    if (result == Rejected)
        m_answer = Answer::Cancel;
    QDialog::done(result);
    Q_EMIT answered(m_answer);
}

} // namespace brindlet
