#include "core/model/Json.h"

namespace brindlet {

namespace {

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; users need only the rest.
std::string withoutExceptionTag(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        if (const auto end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}

} // namespace

Result<Json> parseJson(std::string_view text)
{
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return std::unexpected(Error::make("invalid_json", withoutExceptionTag(e.what())));
    }
}

std::string writeJsonFile(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string writeJsonCompact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace brindlet
