/*
 * Shows the draft's headers in a key/value table and turns user actions into operations dispatched
 * to the store. The two buttons add no widgets themselves; new rows appear when refresh is called
 * with a state that has them.
 */
#include "ui/editor/HeadersTab.h"

#include "core/state/Store.h"
#include "ui/ThemedIconEngine.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/KeyValueTable.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

HeadersTab::HeadersTab(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("headersTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* toolbar = new QHBoxLayout;
    auto* add = new QPushButton(ThemedIconEngine::icon(QStringLiteral("plus")), tr("Add Header"));
    add->setObjectName(QStringLiteral("addHeaderButton"));
    auto* common = new QPushButton(tr("Add Common Headers"));
    common->setObjectName(QStringLiteral("addCommonHeadersButton"));
    toolbar->addWidget(add);
    toolbar->addWidget(common);
    toolbar->addStretch();
    layout->addLayout(toolbar);

    // The callbacks refer to the store itself, not to the constructor's parameter, so they stay
    // valid after construction as long as the store outlives the tab.
    m_table = new KeyValueTable(
        { QStringLiteral("header"), tr("Header name (e.g., X-Custom-Header)"), tr("Header value"),
            tr("Delete header"), true },
        [&store](std::size_t index, KeyValueRow row) {
            store.dispatch(ops::request::UpdateHeader { index, std::move(row) });
        },
        [&store](std::size_t index) { store.dispatch(ops::request::RemoveHeader { index }); });
    layout->addWidget(m_table);
    layout->addStretch();

    connect(add, &QPushButton::clicked, this, [this] {
        m_store.dispatch(ops::request::AddHeader { { "", "", true, {} } });
    });
    connect(common, &QPushButton::clicked, this, [this] {
        // The method is read once, before the first dispatch, so the added headers match one
        // method. Each row is an operation of its own.
        for (KeyValueRow& row : editor::commonHeaders(m_store.state().request.draft().method))
            m_store.dispatch(ops::request::AddHeader { std::move(row) });
    });
}

void HeadersTab::refresh(const State& state)
{
    m_table->setRows(state.request.draft().headers);
}

} // namespace brindlet
