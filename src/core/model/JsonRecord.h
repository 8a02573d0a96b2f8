#pragma once

// The machinery behind every record's JSON mapping: typed reads that name the member that was
// wrong, collection of the members a record does not know, and the non-throwing entry point.

#include "core/model/Json.h"
#include "core/model/OptionalBox.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// A record that could not be read from JSON. `path` locates the offending value
/// ("items[2].request.headers[0].enabled"); `reason` says what was wrong with it.
class RecordError : public std::runtime_error {
public:
    RecordError(std::string path, std::string reason);

    const std::string& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

    /// The same error seen from the record that holds the failing value under `key`.
    RecordError inMember(std::string_view key) const;
    /// The same error seen from the list that holds the failing value at `index`.
    RecordError inElement(std::size_t index) const;

private:
    std::string m_path;
    std::string m_reason;
};

namespace json_record {

/// "a string", "a number", ... for messages.
std::string_view describeType(const Json& value);

[[noreturn]] void throwWrongType(const Json& value, std::string_view expected);

void readValue(const Json& json, std::string& out);
void readValue(const Json& json, bool& out);
void readValue(const Json& json, int& out);
void readValue(const Json& json, std::int64_t& out);
void readValue(const Json& json, Json& out);

template <typename T> void readValue(const Json& json, std::optional<T>& out);
template <typename T> void readValue(const Json& json, OptionalBox<T>& out);
template <typename T> void readValue(const Json& json, std::vector<T>& out);

/// Records: found by argument-dependent lookup next to the record.
template <typename T> void readValue(const Json& json, T& out)
{
    from_json(json, out);
}

template <typename T> void readValue(const Json& json, std::optional<T>& out)
{
    if (json.is_null()) {
        out.reset();
        return;
    }
    T value {};
    readValue(json, value);
    out = std::move(value);
}

template <typename T> void readValue(const Json& json, OptionalBox<T>& out)
{
    std::optional<T> value;
    readValue(json, value);
    out = std::move(value);
}

template <typename T> void readValue(const Json& json, std::vector<T>& out)
{
    if (!json.is_array())
        throwWrongType(json, "a list");
    out.clear();
    out.reserve(json.size());
    std::size_t index = 0;
    for (const Json& element : json) {
        try {
            readValue(element, out.emplace_back());
        } catch (const RecordError& e) {
            throw e.inElement(index);
        }
        ++index;
    }
}

/// Reads the members of one JSON object into a record. Members that are absent keep the
/// record's default; a null member empties an optional. Whatever was not asked for is `extra()`.
class FieldReader {
public:
    explicit FieldReader(const Json& json);

    template <typename T> void operator()(std::string_view key, T& out)
    {
        m_known.push_back(key);
        const auto it = m_json.find(key);
        if (it == m_json.end())
            return;
        try {
            readValue(*it, out);
        } catch (const RecordError& e) {
            throw e.inMember(key);
        }
    }

    /// Marks a member as known without reading it (the record decides on it itself).
    void skip(std::string_view key) { m_known.push_back(key); }

    /// The members not asked for, in their order; null when there are none.
    Json extra() const;

private:
    const Json& m_json;
    std::vector<std::string_view> m_known;
};

/// Writes an optional member (`std::optional` or `OptionalBox`) only when it holds a value.
template <typename Optional> void writeOptional(Json& json, const char* key, const Optional& value)
{
    if (value)
        json[key] = *value;
}

/// Appends the members a record carried along (null or an object), after the known ones; a
/// known member wins.
void writeExtra(Json& json, const Json& extra);

} // namespace json_record

/// Reads a record without throwing. The error message names the offending member.
template <typename T> Result<T> recordFromJson(const Json& json)
{
    try {
        T record {};
        from_json(json, record);
        return record;
    } catch (const RecordError& e) {
        return std::unexpected(Error::make("invalid_record", e.what()));
    } catch (const Json::exception& e) {
        return std::unexpected(Error::make("invalid_record", e.what()));
    }
}

/// Parses JSON text and reads a record from it.
template <typename T> Result<T> recordFromJsonText(std::string_view text)
{
    const auto json = parseJson(text);
    if (!json)
        return std::unexpected(json.error());
    return recordFromJson<T>(*json);
}

} // namespace brindlet
