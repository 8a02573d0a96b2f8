/*
 * Holds the shared rules for reading and writing records as JSON: strict type checks, errors that
 * say where in the document they arose, and preservation of unknown members. A failed check throws
 * a `RecordError` with an empty path, and `inMember` and `inElement` derive copies with the path
 * extended outwards. Unknown members travel from `FieldReader::extra` into a record and back out
 * through `writeExtra`.
 */
#include "core/model/JsonRecord.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_set>

namespace brindlet {

namespace {

std::string joinMessage(const std::string& path, const std::string& reason)
{
    return path.empty() ? reason : path + ": " + reason;
}

// Converts a JSON number to `Int` or throws; it never wraps or clamps. For `int`, 3000000000 is
// reported as out of range.
template <typename Int> Int readInteger(const Json& json)
{
    if (json.is_number_integer()) {
        // `is_number_integer` is true for unsigned values too. They are compared as unsigned,
        // since one above the 64-bit signed maximum would turn negative if fetched as
        // `std::int64_t`.
        if (json.is_number_unsigned()) {
            const auto value = json.get<std::uint64_t>();
            if (value <= static_cast<std::uint64_t>(std::numeric_limits<Int>::max()))
                return static_cast<Int>(value);
        } else {
            const auto value = json.get<std::int64_t>();
            if (value >= std::numeric_limits<Int>::min() && value <= std::numeric_limits<Int>::max())
                return static_cast<Int>(value);
        }
        throw RecordError({}, "number out of range");
    }
    if (json.is_number_float()) {
        // Older files hold fractional milliseconds (timers of the browser); they are rounded.
        const double value = json.get<double>();
        // The upper bound is exclusive because the largest `std::int64_t` rounds up to 2^63 as a
        // double, which no longer fits. Halves round away from zero, so 12.5 becomes 13.
        if (std::isfinite(value) && value >= static_cast<double>(std::numeric_limits<Int>::min())
            && value < static_cast<double>(std::numeric_limits<Int>::max()))
            return static_cast<Int>(std::llround(value));
        throw RecordError({}, "number out of range");
    }
    json_record::throwWrongType(json, "a number");
}

} // namespace

// The base class is initialised first, so `joinMessage` sees both texts before they are moved into
// the members.
RecordError::RecordError(std::string path, std::string reason)
    : std::runtime_error(joinMessage(path, reason))
    , m_path(std::move(path))
    , m_reason(std::move(reason))
{
}

// Puts an enclosing member's name in front of the path, with a dot unless an index follows. An
// error at "url" passed through `inElement(2)` and then `inMember("items")` reads "[2].url", then
// "items[2].url".
RecordError RecordError::inMember(std::string_view key) const
{
    std::string path(key);
    if (!m_path.empty()) {
        if (m_path.front() != '[')
            path += '.';
        path += m_path;
    }
    return RecordError(std::move(path), m_reason);
}

RecordError RecordError::inElement(std::size_t index) const
{
    std::string path = "[" + std::to_string(index) + "]";
    if (!m_path.empty()) {
        if (m_path.front() != '[')
            path += '.';
        path += m_path;
    }
    return RecordError(std::move(path), m_reason);
}

namespace json_record {

std::string_view describeType(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "a list";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        break;
    }
    return "an invalid value";
}

void throwWrongType(const Json& value, std::string_view expected)
{
    throw RecordError({}, "expected " + std::string(expected) + ", got " + std::string(describeType(value)));
}

// `out` is assigned only after the type check, so a failed read leaves its previous value in
// place.
void readValue(const Json& json, std::string& out)
{
    if (!json.is_string())
        throwWrongType(json, "a string");
    out = json.get_ref<const std::string&>();
}

void readValue(const Json& json, bool& out)
{
    if (!json.is_boolean())
        throwWrongType(json, "a boolean");
    out = json.get<bool>();
}

void readValue(const Json& json, int& out)
{
    out = readInteger<int>(json);
}

void readValue(const Json& json, std::int64_t& out)
{
    out = readInteger<std::int64_t>(json);
}

void readValue(const Json& json, Json& out)
{
    out = json;
}

FieldReader::FieldReader(const Json& json)
    : m_json(json)
{
    if (!json.is_object())
        throwWrongType(json, "an object");
}

// The object's own insert compares each name with every member before it, which takes quadratic
// time for a file with many unknown members; names that are known to be new are appended instead.
Json FieldReader::extra() const
{
    // Stays null when there are no unknown members, which `writeExtra` takes as nothing to add.
    Json extra;
    for (auto it = m_json.begin(); it != m_json.end(); ++it) {
        if (std::find(m_known.begin(), m_known.end(), it.key()) != m_known.end())
            continue;
        if (extra.is_null())
            extra = Json::object();
        extra.get_ref<Json::object_t&>().emplace_back(it.key(), it.value());
    }
    return extra;
}

// Appends the members of `extra` that `json` lacks. `json` must already be an object, otherwise
// `get_ref` throws. With "id" in `json` and "id" and "color" in `extra`, only "color" is added.
void writeExtra(Json& json, const Json& extra)
{
    if (!extra.is_object())
        return;
    auto& members = json.get_ref<Json::object_t&>();
    // Reserved first: the set views the names in place, so the members must not move.
    members.reserve(members.size() + extra.size());
    std::unordered_set<std::string_view> written;
    written.reserve(members.size());
    for (const auto& [name, value] : members)
        written.insert(name);
    // `written` is not extended here, so names within `extra` are taken to be distinct.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (!written.contains(it.key()))
            members.emplace_back(it.key(), it.value());
    }
}

} // namespace json_record

} // namespace brindlet
