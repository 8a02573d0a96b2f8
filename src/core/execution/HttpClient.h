#pragma once

#include "core/execution/WireResponse.h"
#include "core/model/TransportFailure.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string_view>

namespace brindlet {

struct WireRequest;

/// The host's HTTP client: one transport thread drives every exchange through a single libcurl
/// multi handle, so connections are reused across sends and many sends run at once.
class HttpClient {
public:
    using TransferId = std::uint64_t;
    using Outcome = std::expected<WireResponse, TransportFailure>;
    /// Called exactly once per send, on the transport thread (or within `send` when libcurl
    /// cannot be loaded); post to your own executor from it.
    using Completion = std::function<void(Outcome)>;

    HttpClient();
    /// Stops the transport thread; exchanges still running are dropped without completion.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts an exchange. Thread-safe.
    TransferId send(WireRequest request, Completion done);
    /// Stops an exchange that has not completed yet; it completes as cancelled and
    /// everything it held is freed. Unknown or finished ids are ignored. Thread-safe.
    void cancel(TransferId id);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace brindlet
