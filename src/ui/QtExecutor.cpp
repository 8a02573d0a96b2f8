/*
 * Runs tasks on the Qt event loop of a context object: a posted task becomes a queued call, and a
 * delayed or repeating one gets a QTimer, held in a map by id until it is cancelled or, if
 * single-shot, fires.
 */
#include "ui/QtExecutor.h"

#include <QDateTime>

namespace brindlet {

QtExecutor::QtExecutor(QObject* context)
    : m_context(context)
{
}

QtExecutor::~QtExecutor()
{
    for (auto& [id, timer] : m_timers)
        delete timer;
}

void QtExecutor::post(Task task)
{
    if (m_context)
        QMetaObject::invokeMethod(m_context, std::move(task), Qt::QueuedConnection);
}

Executor::TimerId QtExecutor::start(Duration interval, bool single, Task task)
{
    const TimerId id = m_nextId++;
    auto* timer = new QTimer(m_context);
    timer->setSingleShot(single);
    timer->setInterval(interval);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, single, task = std::move(task)] {
        // The entry goes before the task runs, so the task finds its own id already gone.
        // deleteLater() in cancel() keeps the timer, and this closure with it, alive until the
        // call has returned.
        if (single)
            cancel(id);
        task();
    });
    m_timers.emplace(id, timer);
    timer->start();
    return id;
}

Executor::TimerId QtExecutor::singleShot(Duration delay, Task task)
{
    return start(delay, true, std::move(task));
}

Executor::TimerId QtExecutor::repeating(Duration interval, Task task)
{
    return start(interval, false, std::move(task));
}

void QtExecutor::cancel(TimerId id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
}

std::int64_t QtExecutor::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace brindlet
