#include "ui/history/HistoryTags.h"

#include "ui/response/ResponseFormat.h"
#include "ui/response/Tag.h"

#include <QCoreApplication>

namespace brindlet {

void showStatus(Tag& tag, const std::optional<int>& status, const QString& missingText, bool missingIsError)
{
    if (!status) {
        tag.setText(missingText);
        tag.setTone(missingIsError ? Tone::Error : Tone::Neutral);
        return;
    }
    tag.setText(QString::number(*status));
    tag.setTone(statusTone(*status));
}

void showDuration(Tag& tag, std::int64_t durationMs)
{
    tag.setText(QCoreApplication::translate("HistoryPanel", "%1 ms").arg(durationMs));
    tag.setTone(timeTone(durationMs));
}

void showMethod(Tag& tag, const std::string& method)
{
    tag.setText(QString::fromStdString(method));
    tag.setTone(Tone::Processing);
}

} // namespace brindlet
