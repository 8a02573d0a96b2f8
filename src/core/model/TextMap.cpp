/*
 * Implements a text map as a plain list of pairs, searched from the front, and its conversion to
 * and from a JSON object. Setting a value overwrites the first match in place, so names stay
 * unique as long as entries are added that way.
 */
#include "core/model/TextMap.h"

#include "core/model/JsonRecord.h"

#include <algorithm>

namespace brindlet {

const std::string* TextMap::find(std::string_view name) const
{
    const auto it
        = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == name; });
    // The pointer refers into the vector, so adding or erasing entries can invalidate it.
    return it == entries.end() ? nullptr : &it->second;
}

void TextMap::set(std::string_view name, std::string value)
{
    const auto it
        = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.first == name; });
    if (it != entries.end())
        it->second = std::move(value);
    else
        entries.emplace_back(std::string(name), std::move(value));
}

bool TextMap::erase(std::string_view name)
{
    return std::erase_if(entries, [&](const Entry& e) { return e.first == name; }) > 0;
}

void to_json(Json& json, const TextMap& map)
{
    json = Json::object();
    for (const auto& [name, value] : map.entries)
        json[name] = value;
}

void from_json(const Json& json, TextMap& map)
{
    if (!json.is_object())
        json_record::throwWrongType(json, "an object");
    // Cleared only after the type check; a non-string member found later throws with the earlier
    // entries already in the map.
    map.entries.clear();
    map.entries.reserve(json.size());
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().is_string()) {
            RecordError error(
                {}, "expected a string, got " + std::string(json_record::describeType(it.value())));
            throw error.inMember(it.key());
        }
        map.entries.emplace_back(it.key(), it.value().get_ref<const std::string&>());
    }
}

} // namespace brindlet
