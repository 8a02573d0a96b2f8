/*
 * Warns, before an export, about variables that look sensitive. The constructor does all the work:
 * it lays out the count, the first names, a line for the rest, a note and the buttons. The names
 * are read only while it runs, so the caller's vector need not outlive it.
 */
#include "ui/environments/ExportWarningDialog.h"

#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"
#include "ui/environments/EnvironmentMessages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brindlet {

ExportWarningDialog::ExportWarningDialog(const std::vector<std::string>& sensitiveNames, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("exportWarningDialog"));
    setWindowTitle(tr("Security Warning"));
    setFixedWidth(480);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    layout->addLayout(
        dialog::iconHeading(QStringLiteral("notice-warning"), IconTone::Warning, tr("Security Warning")));

    // The number is passed twice, plain to choose singular or plural and in bold tags to be shown.
    const auto sensitiveCount = static_cast<qsizetype>(sensitiveNames.size());
    auto* intro = new QLabel(environmentMessages::sensitiveVariables(
        sensitiveCount, QStringLiteral("<b>%1</b>").arg(sensitiveCount)));
    intro->setObjectName(QStringLiteral("sensitiveIntro"));
    intro->setTextFormat(Qt::RichText);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    QStringList items;
    // At most 10 names are listed, to keep the dialog short. With 12 names, 10 are listed and
    // "...and 2 more" follows; with exactly 10 the extra line is left out.
    const std::size_t listed = std::min(sensitiveNames.size(), kListedNames);
    // The label reads its text as HTML, so each name is escaped; without that, a "<" in a name
    // would be taken for the start of a tag.
    for (std::size_t i = 0; i < listed; ++i)
        items << QStringLiteral("<li><code>%1</code></li>")
                     .arg(QString::fromStdString(sensitiveNames[i]).toHtmlEscaped());
    auto* list = new QLabel(
        QStringLiteral("<ul style=\"margin: 0px; -qt-list-indent: 1;\">%1</ul>").arg(items.join(QString())));
    list->setObjectName(QStringLiteral("sensitiveNames"));
    list->setTextFormat(Qt::RichText);
    layout->addWidget(list);
    if (sensitiveNames.size() > kListedNames) {
        auto* more = new QLabel(
            environmentMessages::moreNames(static_cast<int>(sensitiveNames.size() - kListedNames)));
        more->setObjectName(QStringLiteral("moreSensitiveNames"));
        more->setProperty("role", QStringLiteral("secondary"));
        layout->addWidget(more);
    }

    // "actual values" is translated on its own and wrapped in bold tags afterwards, which keeps
    // the markup out of the texts for translators.
    layout->addWidget(
        dialog::warningNote(tr("The exported .env file will contain %1. Do not share this file publicly "
                               "or commit it to version control.")
                                .arg(QStringLiteral("<b>%1</b>").arg(tr("actual values"))),
            QStringLiteral("sensitiveNote"), true));
    layout->addLayout(dialog::exportAnywayButtons(this));
}

} // namespace brindlet
