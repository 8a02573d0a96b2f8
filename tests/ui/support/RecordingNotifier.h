#pragma once

#include "core/runtime/Notifier.h"

#include <QString>

#include <vector>

namespace brindlet {

/// Keeps every notice a screen sends, so tests can read what the user was told.
class RecordingNotifier final : public Notifier {
public:
    void notify(Notice notice) override { notices.push_back(std::move(notice)); }
    QString last() const
    {
        return notices.empty() ? QString() : QString::fromStdString(notices.back().message);
    }
    NoticeKind lastKind() const { return notices.back().kind; }

    std::vector<Notice> notices;
};

} // namespace brindlet
