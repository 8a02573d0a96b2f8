#pragma once

#include "ui/StoreSubscription.h"

#include <QWidget>

class QLabel;

namespace brindlet {

class AppCore;
struct State;

/// The "Data" tab: counts of what is stored, and linking or unlinking a workspace folder.
class DataPage final : public QWidget {
    Q_OBJECT
public:
    explicit DataPage(AppCore& core, QWidget* parent = nullptr);

private:
    QWidget* countRow(const QString& label, const QString& objectName, QLabel** count);
    QWidget* buildLinked();
    QWidget* buildUnlinked();
    void refresh(const State& state);
    void link();
    void unlink();

    AppCore& m_core;
    QLabel* m_collections = nullptr;
    QLabel* m_requests = nullptr;
    QLabel* m_environments = nullptr;
    // One of the two shows; plain siblings rather than a stack, so the wrapped texts get their
    // height at the page's width.
    QWidget* m_unlinked = nullptr;
    QWidget* m_linked = nullptr;
    QLabel* m_linkedPath = nullptr;
    StoreSubscription m_subscription;
};

} // namespace brindlet
