#pragma once

#include <QWidget>

class QLabel;

namespace brindlet {

class KeyValueTable;
class Store;
struct State;

/// The query parameters of the draft, with the URL they give.
class ParamsTab final : public QWidget {
    Q_OBJECT
public:
    explicit ParamsTab(Store& store, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    Store& m_store;
    KeyValueTable* m_table;
    QWidget* m_preview;
    QLabel* m_previewUrl;
};

} // namespace brindlet
