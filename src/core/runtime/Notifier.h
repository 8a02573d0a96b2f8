#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace brindlet {

/// The four kinds of short notification a user sees.
enum class NoticeKind { Success, Info, Warning, Error };

/// One button offered inside a notification; `run` is called on the owning thread when pressed.
struct NoticeAction {
    std::string label;
    std::function<void()> run;
};

/// A short notification: the text is shown exactly as given.
struct Notice {
    /// How long a notice stays when its sender names no duration.
    static constexpr std::chrono::milliseconds kDefaultDuration { 3000 };

    Notice(NoticeKind kind, std::string message, std::optional<NoticeAction> action = std::nullopt,
        std::chrono::milliseconds duration = kDefaultDuration)
        : kind(kind)
        , message(std::move(message))
        , action(std::move(action))
        , duration(duration)
    {
    }

    NoticeKind kind;
    std::string message;
    std::optional<NoticeAction> action;
    std::chrono::milliseconds duration = kDefaultDuration;
};

/// Where the core reports results to the user without knowing how they are drawn.
class Notifier {
public:
    virtual ~Notifier() = default;

    /// Shows `notice`; called on the owning thread.
    virtual void notify(Notice notice) = 0;
};

} // namespace brindlet
