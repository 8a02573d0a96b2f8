/*
 * Reads members and texts out of parsed documents whose shape is not known in advance. Lookups
 * return pointers into the caller's tree, valid only while that tree is alive and unchanged. A
 * failed lookup is a null pointer, which textOr accepts directly, so the calls nest without checks
 * between them.
 */
#include "core/formats/ImportValues.h"

#include <charconv>
#include <cmath>

namespace brindlet {

const Json* memberOf(const Json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const Json* memberOf(const Json& object, std::string_view first, std::string_view second)
{
    const Json* outer = memberOf(object, first);
    return outer ? memberOf(*outer, second) : nullptr;
}

bool isGiven(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return false;
    case Json::value_t::boolean:
        return value.get<bool>();
    case Json::value_t::string:
        return !value.get_ref<const std::string&>().empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        // Compares by value across number types, so 0, 0.0 and -0.0 all count as not given.
        return value != 0;
    default:
        return true;
    }
}

std::string textForm(const Json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            return "null";
        char buffer[32];
        // Without a format argument this yields the shortest text that reads back as the same
        // double: 2.0 gives 2, 0.1 gives 0.1.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
        return ec == std::errc() ? std::string(buffer, end) : std::string("null");
    }
    // Texts read from YAML are not checked for valid UTF-8; a bad byte must not end the import.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string textOr(const Json* value, std::string_view fallback)
{
    return value && isGiven(*value) ? textForm(*value) : std::string(fallback);
}

} // namespace brindlet
