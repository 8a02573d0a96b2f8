#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>
#include <utility>

namespace brindlet {

/// Runs `work()` on Qt's thread pool and `then(result)` back on the GUI thread, unless `receiver`
/// is gone by then. Both must be copyable; the result is handed over without a copy.
template <typename Work, typename Then> void runInBackground(QObject* receiver, Work work, Then then)
{
    QPointer<QObject> guard(receiver);
    QThreadPool::globalInstance()->start([guard, work, then]() mutable {
        auto result = std::make_shared<decltype(work())>(work());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, result, then]() mutable {
                if (guard)
                    then(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace brindlet
