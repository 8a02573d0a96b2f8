#pragma once

#include "core/model/Json.h"
#include "core/model/Request.h"
#include "core/model/Response.h"
#include "core/model/TextMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brindlet {

/// What a history entry records as sent.
struct HistoryRequest {
    std::string method;
    /// The URL as typed, before variable resolution.
    std::string url;
    TextMap headers;
    /// Either a list of `{key, value}` objects or an object name → value; both forms occur in
    /// stored history and are kept as read. Read through `historyParams`.
    Json params = Json::array();
    std::optional<std::string> body;
    /// The request as the user composed it (body type, rows, file paths, settings), so that a
    /// replay sends the same request; absent in entries written before it was kept.
    std::optional<Request> composed;
    Json extra;

    bool operator==(const HistoryRequest&) const = default;
};

/// The active environment at send time.
struct HistoryEnvironment {
    std::string id;
    std::string name;
    Json extra;

    bool operator==(const HistoryEnvironment&) const = default;
};

/// One recorded send. The response body is kept in the response-body cache under the same id;
/// `response.body` is stored as "".
struct HistoryEntry {
    std::string id;
    std::int64_t timestamp = 0;
    HistoryRequest request;
    /// Null when the send failed before a response existed.
    std::optional<Response> response;
    std::int64_t bodySize = 0;
    std::int64_t duration = 0;
    /// Null for a failure.
    std::optional<int> status;
    std::optional<std::string> error;
    /// For a send that got no answer, the kind of failure (`failureKindName`).
    std::optional<std::string> failure;
    std::optional<HistoryEnvironment> environment;
    std::optional<bool> isFavorite;
    std::optional<std::vector<std::string>> tags;
    std::optional<std::string> notes;
    Json extra;

    bool operator==(const HistoryEntry&) const = default;
};

/// The query parameters of a recorded request as (name, value) pairs, whichever form they were
/// stored in; entries that are not texts are skipped.
std::vector<std::pair<std::string, std::string>> historyParams(const HistoryRequest& request);

void to_json(Json& json, const HistoryRequest& request);
void from_json(const Json& json, HistoryRequest& request);
void to_json(Json& json, const HistoryEnvironment& environment);
void from_json(const Json& json, HistoryEnvironment& environment);
void to_json(Json& json, const HistoryEntry& entry);
void from_json(const Json& json, HistoryEntry& entry);

} // namespace brindlet
