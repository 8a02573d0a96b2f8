#pragma once

// Stand-ins for the screens' notices and the transport, shared by the pipeline and runner tests.

#include "core/execution/SendOptions.h"
#include "core/execution/SendPipeline.h"
#include "core/model/Response.h"
#include "core/runtime/Executor.h"
#include "core/runtime/Notifier.h"

#include <functional>
#include <string>
#include <vector>

namespace brindlet {

/// Keeps every notice shown.
class RecordingNotifier final : public Notifier {
public:
    void notify(Notice notice) override { notices.push_back(std::move(notice)); }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const Notice& n : notices)
            out.push_back(n.message);
        return out;
    }
    std::vector<Notice> notices;
};

using Texts = std::vector<std::string>;

/// Answers every send with `respond`'s answer, else `answer`, on the next turn of the executor,
/// recording what was sent. `cookies` go with every answer, as if the hops had set them.
struct FakeSender {
    std::vector<SendOptions> sent;
    SendOutcome answer;
    std::function<SendOutcome(const SendOptions&)> respond;
    std::vector<ReceivedCookie> cookies;
    int cancels = 0;
    std::vector<std::function<void(Exchange)>> pending;
    bool holdAnswers = false;
    // With held answers: a cancel answers its send as cancelled on the next turn, as the
    // transport does.
    bool cancelAnswers = false;

    SendFunction function(Executor& executor)
    {
        return [this, &executor](const SendOptions& options, std::function<void(Exchange)> done) {
            sent.push_back(options);
            if (!holdAnswers) {
                executor.post([this, done = std::move(done), reply = respond ? respond(options) : answer] {
                    done(Exchange { reply, cookies });
                });
                return std::function<void()>([this] { ++cancels; });
            }
            pending.push_back(std::move(done));
            return std::function<void()>([this, &executor, index = pending.size() - 1] {
                ++cancels;
                if (cancelAnswers && pending[index]) {
                    executor.post([done = std::exchange(pending[index], {})] {
                        done(Exchange {
                            std::unexpected(TransportFailure { FailureKind::Cancelled, "Cancelled" }), {} });
                    });
                }
            });
        };
    }
};

} // namespace brindlet
