#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

struct Response;

/// Why a send got no answer from a server.
enum class FailureKind {
    /// The request could not be built: a URL that does not parse, a file that cannot be read.
    Preparation,
    Dns,
    Refused,
    Reset,
    Tls,
    Timeout,
    Cancelled,
    TooManyRedirects,
    Network,
};

/// A send that ended without a response. It is never dressed up as one: there is no status,
/// no body and no time to show, only the cause.
struct TransportFailure {
    FailureKind kind = FailureKind::Network;
    /// What went wrong, in the transport's words ("Could not resolve host: api.example").
    std::string cause;

    bool operator==(const TransportFailure&) const = default;
};

/// How a send ended: the server's response, or the reason there was none.
using SendOutcome = std::expected<Response, TransportFailure>;

/// The stable name a failure kind is stored under ("dns", "refused", …).
std::string_view failureKindName(FailureKind kind);
/// The kind stored under `name`; absent for a name this version does not know.
std::optional<FailureKind> failureKindNamed(std::string_view name);
/// A sentence that tells the user what to check for this kind of failure.
std::string_view failureHint(FailureKind kind);

} // namespace brindlet
