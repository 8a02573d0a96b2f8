#pragma once

#include "core/execution/WireRequest.h"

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

/// The final response of an exchange, after redirects and with content codings removed.
struct WireResponse {
    int status = 0;
    /// Headers of the final response in the order received, names lower-cased.
    std::vector<HeaderPair> headers;
    /// Body bytes, not yet decoded as text.
    std::string body;
    TransferTimings timings;
    /// "HTTP/1.1", "HTTP/2", ...
    std::string httpVersion;
};

} // namespace brindlet
