/*
 * Lets the user pick an item and a format, shows what a secret scan finds in the item, and runs
 * the export. The tab knows nothing of collections or environments: listing, scanning and
 * exporting are functions handed over in its Kind. A change of item leads to updateWarning(),
 * which scans it and sets the Export button, and a true answer from the export function becomes a
 * request to close. The owner calls refresh() to fill the list, which starts out empty.
 */
#include "ui/transfer/ExportTab.h"

#include "ui/collections/DialogParts.h"
#include "ui/transfer/Alert.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

ExportTab::ExportTab(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(std::move(kind))
{
    // Read from the member, because the parameter has already been moved from.
    const QString& prefix = m_kind.objectPrefix;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(14);
    m_items = new QComboBox;
    m_items->setObjectName(prefix + QStringLiteral("Items"));
    m_items->setPlaceholderText(m_kind.placeholder);
    layout->addWidget(dialog::labelled(m_kind.chooseLabel, m_items));
    m_format = new FormatChoice(m_kind.formats, prefix + QStringLiteral("Format"));
    layout->addWidget(dialog::labelled(tr("Export format"), m_format));
    m_warning = new Alert(QStringLiteral("warning"), prefix + QStringLiteral("Warning"), false);
    layout->addWidget(m_warning);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(prefix + QStringLiteral("Cancel"));
    // Inside a dialog, push buttons are auto-default unless told otherwise, and Enter could then
    // press one of them.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &ExportTab::closeRequested);
    buttons->addWidget(cancel);
    m_export = new QPushButton(tr("Export"));
    m_export->setObjectName(prefix + QStringLiteral("Button"));
    m_export->setProperty("role", "primary");
    m_export->setAutoDefault(false);
    connect(m_export, &QPushButton::clicked, this, [this] {
        if (m_kind.run(chosen(), m_format->current()))
            Q_EMIT closeRequested();
    });
    buttons->addWidget(m_export);
    layout->addLayout(buttons);

    connect(m_items, &QComboBox::currentIndexChanged, this, &ExportTab::updateWarning);
    // Nothing is listed yet, so this first call disables Export and hides the warning. It has to
    // come after the button and the alert are created, as it uses both.
    updateWarning();
}

void ExportTab::refresh()
{
    // The choice is remembered by id, not by position. With A, B, C listed and B chosen, deleting
    // A moves B from index 1 to 0, and findData() still finds it.
    const std::optional<std::string> keep = chosen();
    // Clearing and refilling would otherwise signal index changes and could scan items nobody
    // chose. With the signals blocked, updateWarning() must be called by hand below, which also
    // rescans an unchanged choice whose contents may differ.
    const QSignalBlocker block(m_items);
    m_items->clear();
    for (const auto& [id, name] : m_kind.items())
        m_items->addItem(QString::fromStdString(name), QString::fromStdString(id));
    // findData() gives -1 for an id that has gone, so a deleted item leaves nothing selected.
    m_items->setCurrentIndex(keep ? m_items->findData(QString::fromStdString(*keep)) : -1);
    updateWarning();
}

void ExportTab::choose(const std::string& id)
{
    m_items->setCurrentIndex(m_items->findData(QString::fromStdString(id)));
}

std::optional<std::string> ExportTab::chosen() const
{
    if (m_items->currentIndex() < 0)
        return std::nullopt;
    return m_items->currentData().toString().toStdString();
}

QString ExportTab::warningText() const
{
    // isHidden() reflects the alert's own hidden state, so the text is reported even while the
    // dialog is not on screen.
    return m_warning->isHidden() ? QString() : m_warning->text();
}

// Runs the scan on each call, so the result matches the item as it is now. With no choice the scan
// is skipped and the findings are empty, which hides the warning.
void ExportTab::updateWarning()
{
    const std::optional<std::string> id = chosen();
    m_export->setEnabled(id.has_value());
    const std::vector<std::string> findings = id ? m_kind.findings(*id) : std::vector<std::string> {};
    if (findings.empty()) {
        m_warning->hide();
        return;
    }
    QStringList lines;
    for (const std::string& line : findings)
        lines << QStringLiteral("•  ") + QString::fromStdString(line);
    lines << m_kind.warningNote;
    m_warning->present(tr("Potential secrets detected"), lines);
}

} // namespace brindlet
