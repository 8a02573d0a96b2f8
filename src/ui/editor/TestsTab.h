#pragma once

#include "core/model/Checks.h"

#include <QWidget>

#include <vector>

class QLabel;
class QVBoxLayout;

namespace brindlet {

class Store;
struct State;

/// The draft's tests: assertions checked on every answer and captures that set variables from
/// it, one editable row each.
class TestsTab final : public QWidget {
    Q_OBJECT
public:
    explicit TestsTab(Store& store, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    void rebuildAssertions();
    void rebuildCaptures();
    void storeAssertions();
    void storeCaptures();

    Store& m_store;
    QVBoxLayout* m_assertionRows;
    QVBoxLayout* m_captureRows;
    QWidget* m_noAssertions;
    QWidget* m_noCaptures;
    QLabel* m_scriptNote;
    // What the rows show; an edit changes it first, so the store's echo rebuilds nothing.
    std::vector<Assertion> m_assertions;
    std::vector<Capture> m_captures;
};

} // namespace brindlet
