#include "ui/collections/SecretsWarningDialog.h"

#include "ui/ThemedIconEngine.h"
#include "ui/collections/DialogParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

SecretsWarningDialog::SecretsWarningDialog(bool collection, const std::vector<std::string>& summary, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("secretsWarningDialog"));
    setWindowTitle(tr("Potential secrets detected"));
    setMinimumWidth(460);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(QStringLiteral("notice-warning"), IconTone::Warning).pixmap(22, 22));
    head->addWidget(icon, 0, Qt::AlignTop);
    auto* title = new QLabel(tr("Potential secrets detected"));
    title->setProperty("role", QStringLiteral("heading"));
    head->addWidget(title, 1);
    layout->addLayout(head);

    auto* intro = new QLabel(collection ? tr("This collection may contain sensitive data:")
                                        : tr("This request may contain sensitive data:"));
    intro->setObjectName(QStringLiteral("secretsIntro"));
    layout->addWidget(intro);
    QStringList lines;
    for (const std::string& line : summary)
        lines << QStringLiteral("•  ") + QString::fromStdString(line);
    auto* list = new QLabel(lines.join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("secretsSummary"));
    list->setTextFormat(Qt::PlainText);
    list->setContentsMargins(8, 0, 0, 0);
    layout->addWidget(list);
    auto* note = new QLabel(tr("Review the exported file before sharing. Other secrets may exist that weren't detected."));
    note->setObjectName(QStringLiteral("secretsNote"));
    note->setProperty("role", QStringLiteral("warningBox"));
    note->setWordWrap(true);
    layout->addWidget(note);

    QPushButton* ok = nullptr;
    layout->addLayout(dialog::buttons(this, tr("Export Anyway"), QStringLiteral("exportAnywayButton"), &ok));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Nothing is written by accident: Enter cancels.
    ok->setDefault(false);
    if (auto* cancel = findChild<QPushButton*>(QStringLiteral("cancelButton")))
        cancel->setDefault(true);
}

} // namespace brindlet
