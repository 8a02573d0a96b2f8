#pragma once

#include "core/execution/WireRequest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindlet {

/// Milliseconds spent in each phase of one exchange, as libcurl measured them.
struct TransferTimings {
    double dnsMs = 0;
    double connectMs = 0;
    double tlsMs = 0;
    /// From the request being sent to the first byte of the answer.
    double waitingMs = 0;
    double downloadMs = 0;
};

/// A Set-Cookie header and the URL of the hop that sent it; a redirect that is followed can
/// set cookies too.
struct ReceivedCookie {
    std::string url;
    std::string header;
};

/// The final response of an exchange, after redirects and with content codings removed.
struct WireResponse {
    int status = 0;
    /// Headers of the final response in the order received, names lower-cased.
    std::vector<HeaderPair> headers;
    /// Body bytes, not yet decoded as text.
    std::string body;
    /// Body bytes that came over the wire, before content codings were removed.
    std::int64_t transferredBytes = 0;
    /// Every Set-Cookie of every hop, in the order received.
    std::vector<ReceivedCookie> cookies;
    TransferTimings timings;
    /// "HTTP/1.1", "HTTP/2", ...
    std::string httpVersion;
};

} // namespace brindlet
