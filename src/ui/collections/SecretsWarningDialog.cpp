/*
 * Builds the whole warning in its constructor: a heading, one sentence worded for a collection or
 * a request, the findings as a bulleted list, a standing note and the export buttons. Nothing is
 * kept after that, so the text can't change once the dialog exists. The findings arrive as
 * finished lines and are shown in the order given.
 */
#include "ui/collections/SecretsWarningDialog.h"

#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brindlet {

SecretsWarningDialog::SecretsWarningDialog(
    bool collection, const std::vector<std::string>& summary, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("secretsWarningDialog"));
    setWindowTitle(tr("Potential secrets detected"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    layout->addLayout(dialog::iconHeading(
        QStringLiteral("notice-warning"), IconTone::Warning, tr("Potential secrets detected")));

    auto* intro = new QLabel(collection ? tr("This collection may contain sensitive data:")
                                        : tr("This request may contain sensitive data:"));
    intro->setObjectName(QStringLiteral("secretsIntro"));
    layout->addWidget(intro);
    // Joined with line breaks rather than ended by them, so there is no blank last line; an empty
    // summary gives an empty label.
    QStringList lines;
    for (const std::string& line : summary)
        lines << QStringLiteral("•  ") + QString::fromStdString(line);
    auto* list = new QLabel(lines.join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("secretsSummary"));
    // Without this QLabel guesses the format, and a finding that contains markup would be rendered
    // instead of shown as written.
    list->setTextFormat(Qt::PlainText);
    list->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(list);
    layout->addWidget(dialog::warningNote(
        tr("Review the exported file before sharing. Other secrets may exist that weren't detected."),
        QStringLiteral("secretsNote")));
    layout->addLayout(dialog::exportAnywayButtons(this));
}

} // namespace brindlet
