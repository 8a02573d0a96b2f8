#pragma once

#include "core/runtime/Executor.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <unordered_map>

namespace brindlet {

/// Executor on the Qt event loop of the thread that owns `context` (the GUI thread).
class QtExecutor final : public Executor {
public:
    explicit QtExecutor(QObject* context);
    ~QtExecutor() override;

    void post(Task task) override;
    TimerId singleShot(Duration delay, Task task) override;
    TimerId repeating(Duration interval, Task task) override;
    void cancel(TimerId id) override;
    std::int64_t nowMs() const override;

private:
    TimerId start(Duration interval, bool single, Task task);

    QPointer<QObject> m_context;
    TimerId m_nextId = 1;
    std::unordered_map<TimerId, QTimer*> m_timers;
};

} // namespace brindlet
