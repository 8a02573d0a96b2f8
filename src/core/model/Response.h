#pragma once

#include "core/model/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// What is known about a response besides its body.
struct ResponseMetadata {
    /// The HTTP status as the server sent it (100–999). Entries stored by earlier versions may
    /// hold 0 for a send that got no answer.
    int status = 0;
    std::int64_t time_ms = 0;
    /// Lower-case header name to text; "set-cookie" may hold a list of texts instead. Read
    /// through `headerValues`, which accepts both forms.
    Json headers = Json::object();
    /// The number of bytes of the body, after any content coding was removed.
    std::int64_t size_bytes = 0;
    /// The number of body bytes that came over the wire, when a content coding (gzip, br, …)
    /// made it differ from `size_bytes`.
    std::optional<std::int64_t> transferredBytes;
    /// Per-phase timings of the transfer, when the transport measured them.
    std::optional<Json> timings;
    /// The protocol version of the answer ("HTTP/1.1", "HTTP/2"), when known.
    std::optional<std::string> httpVersion;
    Json extra;

    bool operator==(const ResponseMetadata&) const = default;
};

/// What a server answered to one send.
struct Response {
    /// The body bytes exactly as received (content codings removed); not necessarily UTF-8.
    std::string body;
    ResponseMetadata metadata;
    Json extra;

    bool operator==(const Response&) const = default;
};

/// The values of one header (name compared in lower case), whether held as a text or a list.
std::vector<std::string> headerValues(const Json& headers, std::string_view name);

void to_json(Json& json, const ResponseMetadata& metadata);
void from_json(const Json& json, ResponseMetadata& metadata);
void to_json(Json& json, const Response& response);
void from_json(const Json& json, Response& response);

} // namespace brindlet
