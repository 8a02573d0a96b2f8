/*
 * Edits the draft's query parameters in a table and shows the URL they give. Data goes round in
 * one direction: the table's callbacks and the add button dispatch operations to the store, and
 * refresh() copies a state back into the widgets. Nothing here changes the draft directly, so the
 * preview follows an edit only once refresh() is called with the new state.
 */
#include "ui/editor/ParamsTab.h"

#include "core/state/Store.h"
#include "ui/ThemedIconEngine.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/KeyValueTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

ParamsTab::ParamsTab(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("paramsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* toolbar = new QHBoxLayout;
    auto* add = new QPushButton(ThemedIconEngine::icon(QStringLiteral("plus")), tr("Add Parameter"));
    add->setObjectName(QStringLiteral("addParamButton"));
    toolbar->addWidget(add);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    // The options headers and checkbox are left at false, so the rows are plain ones with the
    // "Enabled" switch. Passing the third callback is what gives them Move Up and Move Down. The
    // callbacks hold the store by reference, so it must outlive the table.
    m_table = new KeyValueTable(
        { QStringLiteral("param"), tr("Parameter name"), tr("Parameter value"), tr("Delete parameter") },
        [&store](std::size_t index, KeyValueRow row) {
            store.dispatch(ops::request::UpdateQueryParam { index, std::move(row) });
        },
        [&store](std::size_t index) { store.dispatch(ops::request::RemoveQueryParam { index }); },
        [&store](std::size_t from, std::size_t to) {
            store.dispatch(ops::request::MoveQueryParam { from, to });
        });
    layout->addWidget(m_table);

    m_preview = new QWidget;
    m_preview->setObjectName(QStringLiteral("paramsPreview"));
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(10, 8, 10, 8);
    previewLayout->setSpacing(4);
    auto* title = new QLabel(tr("Preview URL:"));
    title->setProperty("role", "secondary");
    previewLayout->addWidget(title);
    m_previewUrl = new QLabel;
    m_previewUrl->setObjectName(QStringLiteral("paramsPreviewUrl"));
    m_previewUrl->setProperty("role", "code");
    m_previewUrl->setWordWrap(true);
    m_previewUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    previewLayout->addWidget(m_previewUrl);
    layout->addWidget(m_preview);
    layout->addStretch();

    connect(add, &QPushButton::clicked, this, [this] {
        // The count is read at click time, not when the tab is built: with two rows in the draft
        // the new one is named param_3.
        const std::size_t count = m_store.state().request.draft().params.size();
        m_store.dispatch(
            ops::request::AddQueryParam { { "param_" + std::to_string(count + 1), "", true, {} } });
    });
}

void ParamsTab::refresh(const State& state)
{
    const Request& draft = state.request.draft();
    m_table->setRows(draft.params);
    const bool anyEnabled
        = std::ranges::any_of(draft.params, [](const KeyValueRow& row) { return row.enabled; });
    // Without an enabled row, which includes an empty list, the preview is hidden and its label
    // keeps the old text until a later refresh shows it again.
    m_preview->setVisible(anyEnabled);
    if (anyEnabled)
        m_previewUrl->setText(QString::fromStdString(editor::paramsPreviewUrl(
            draft.url, draft.params, effectiveRequestSettings(draft.settings, state.ui).autoEncodeUrl)));
}

} // namespace brindlet
