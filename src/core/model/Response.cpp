/*
 * Converts a response and its metadata to and from JSON, and looks up header values in the stored
 * header object. A response holds its metadata as a nested object, so converting one leads on to
 * the other pair of conversions. The writing and reading functions must use the same member names,
 * or a value would not survive being stored and loaded again.
 */
#include "core/model/Response.h"

#include "core/model/JsonRecord.h"

#include <algorithm>
#include <cctype>

namespace brindlet {

using json_record::FieldReader;
using json_record::writeExtra;
using json_record::writeOptional;

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // Texts of different length compare unequal. The lambda takes unsigned char because
    // std::tolower is undefined for negative values, which a plain char above 0x7F can have.
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

std::vector<std::string> headerValues(const Json& headers, std::string_view name)
{
    std::vector<std::string> values;
    if (!headers.is_object())
        return values;
    // The loop goes on after a match, because "Set-Cookie" and "set-cookie" are separate keys here
    // and both add their values.
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (!equalsIgnoringCase(it.key(), name))
            continue;
        if (it->is_string()) {
            values.push_back(it->get<std::string>());
        } else if (it->is_array()) {
            for (const Json& value : *it) {
                if (value.is_string())
                    values.push_back(value.get<std::string>());
            }
        }
    }
    return values;
}

void to_json(Json& json, const ResponseMetadata& metadata)
{
    json = Json::object();
    json["status"] = metadata.status;
    json["time_ms"] = metadata.time_ms;
    json["headers"] = metadata.headers;
    json["size_bytes"] = metadata.size_bytes;
    writeOptional(json, "timings", metadata.timings);
    writeOptional(json, "httpVersion", metadata.httpVersion);
    writeOptional(json, "transferredBytes", metadata.transferredBytes);
    writeExtra(json, metadata.extra);
}

void from_json(const Json& json, ResponseMetadata& metadata)
{
    FieldReader read(json);
    read("status", metadata.status);
    read("time_ms", metadata.time_ms);
    read("headers", metadata.headers);
    // The member is itself Json, so its C++ type does not limit it to an object; this check does.
    if (!metadata.headers.is_object())
        throw RecordError(
            "headers", "expected an object, got " + std::string(json_record::describeType(metadata.headers)));
    read("size_bytes", metadata.size_bytes);
    read("timings", metadata.timings);
    read("httpVersion", metadata.httpVersion);
    read("transferredBytes", metadata.transferredBytes);
    metadata.extra = read.extra();
}

void to_json(Json& json, const Response& response)
{
    json = Json::object();
    json["body"] = response.body;
    json["metadata"] = response.metadata;
    writeExtra(json, response.extra);
}

void from_json(const Json& json, Response& response)
{
    FieldReader read(json);
    read("body", response.body);
    read("metadata", response.metadata);
    response.extra = read.extra();
}

} // namespace brindlet
