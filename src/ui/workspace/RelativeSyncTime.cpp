#include "ui/workspace/RelativeSyncTime.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

namespace brindlet {

QString relativeSyncTime(std::optional<std::int64_t> thenMs, std::int64_t nowMs)
{
    if (!thenMs)
        return QCoreApplication::translate("WorkspaceIndicator", "Never");
    // A clock set back makes a future time; it reads as just now rather than a negative age.
    const std::int64_t seconds = std::max<std::int64_t>(0, (nowMs - *thenMs) / 1000);
    if (seconds < 60)
        return QCoreApplication::translate("WorkspaceIndicator", "Just now");
    if (seconds < 60 * 60)
        return QCoreApplication::translate("WorkspaceIndicator", "%1m ago").arg(seconds / 60);
    if (seconds < 24 * 60 * 60)
        return QCoreApplication::translate("WorkspaceIndicator", "%1h ago").arg(seconds / 3600);
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(*thenMs).date(), QLocale::ShortFormat);
}

} // namespace brindlet
