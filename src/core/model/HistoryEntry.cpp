/*
 * Turns recorded sends into JSON and back, with the request and environment inside an entry
 * converted by their own function pairs. Query parameters keep the shape they were stored in
 * through reading and writing, and are flattened to pairs only when `historyParams` is called.
 * Each level keeps its own unknown members in its own `extra`, so nothing unknown moves between an
 * entry and its request.
 */
#include "core/model/HistoryEntry.h"

#include "core/model/JsonRecord.h"

namespace brindlet {

using json_record::FieldReader;
using json_record::writeExtra;
using json_record::writeOptional;

// Works on both stored shapes and keeps their order and any repeated names of the list form. A
// `params` value that is neither a list nor an object, such as null, gives an empty result.
std::vector<std::pair<std::string, std::string>> historyParams(const HistoryRequest& request)
{
    std::vector<std::pair<std::string, std::string>> params;
    if (request.params.is_object()) {
        // In the object form a value that is not a string drops the whole parameter: {"q": 5}
        // gives no pair.
        for (auto it = request.params.begin(); it != request.params.end(); ++it) {
            if (it->is_string())
                params.emplace_back(it.key(), it->get<std::string>());
        }
    } else if (request.params.is_array()) {
        for (const Json& row : request.params) {
            if (!row.is_object())
                continue;
            // In the list form only the key decides whether a row counts. A missing or non-string
            // value becomes an empty text, so {"key": "q", "value": 5} gives ("q", ""), and a row
            // without a string key is dropped.
            const auto key = row.find("key");
            const auto value = row.find("value");
            if (key != row.end() && key->is_string())
                params.emplace_back(key->get<std::string>(),
                    value != row.end() && value->is_string() ? value->get<std::string>() : std::string());
        }
    }
    return params;
}

void to_json(Json& json, const HistoryRequest& request)
{
    json = Json::object();
    json["method"] = request.method;
    json["url"] = request.url;
    json["headers"] = request.headers;
    json["params"] = request.params;
    writeOptional(json, "body", request.body);
    writeOptional(json, "composed", request.composed);
    writeExtra(json, request.extra);
}

void from_json(const Json& json, HistoryRequest& request)
{
    FieldReader read(json);
    read("method", request.method);
    read("url", request.url);
    read("headers", request.headers);
    read("params", request.params);
    // A `Json` field accepts a value of every type, so the two permitted shapes are enforced here.
    // A string, for example, fails with "params: expected a list or an object, got a string".
    if (!request.params.is_array() && !request.params.is_object())
        throw RecordError("params",
            "expected a list or an object, got " + std::string(json_record::describeType(request.params)));
    read("body", request.body);
    read("composed", request.composed);
    request.extra = read.extra();
}

void to_json(Json& json, const HistoryEnvironment& environment)
{
    json = Json::object();
    json["id"] = environment.id;
    json["name"] = environment.name;
    writeExtra(json, environment.extra);
}

void from_json(const Json& json, HistoryEnvironment& environment)
{
    FieldReader read(json);
    read("id", environment.id);
    read("name", environment.name);
    environment.extra = read.extra();
}

void to_json(Json& json, const HistoryEntry& entry)
{
    json = Json::object();
    json["id"] = entry.id;
    json["timestamp"] = entry.timestamp;
    json["request"] = entry.request;
    // An absent response is written as an explicit null, as is an absent `status` below, so both
    // members are present in each written entry.
    json["response"] = entry.response ? Json(*entry.response) : Json();
    json["bodySize"] = entry.bodySize;
    json["duration"] = entry.duration;
    json["status"] = entry.status ? Json(*entry.status) : Json();
    writeOptional(json, "error", entry.error);
    writeOptional(json, "failure", entry.failure);
    writeOptional(json, "environment", entry.environment);
    writeOptional(json, "isFavorite", entry.isFavorite);
    writeOptional(json, "tags", entry.tags);
    writeOptional(json, "notes", entry.notes);
    writeExtra(json, entry.extra);
}

void from_json(const Json& json, HistoryEntry& entry)
{
    FieldReader read(json);
    read("id", entry.id);
    read("timestamp", entry.timestamp);
    read("request", entry.request);
    read("response", entry.response);
    read("bodySize", entry.bodySize);
    read("duration", entry.duration);
    read("status", entry.status);
    read("error", entry.error);
    read("failure", entry.failure);
    read("environment", entry.environment);
    read("isFavorite", entry.isFavorite);
    read("tags", entry.tags);
    read("notes", entry.notes);
    entry.extra = read.extra();
}

} // namespace brindlet
