#pragma once

#include <QWidget>

namespace brindlet {

class KeyValueTable;
class Store;
struct State;

/// The header rows of the draft, with name and value suggestions and masked secrets.
class HeadersTab final : public QWidget {
    Q_OBJECT
public:
    explicit HeadersTab(Store& store, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    Store& m_store;
    KeyValueTable* m_table;
};

} // namespace brindlet
