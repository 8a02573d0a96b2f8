/*
 * Looks up one part of a response by target name and returns it as text with a JSON kind. Metadata
 * and body targets are answered directly, and JSON paths go through jsonValue. Results have three
 * states: an error, a success holding nothing, and a success holding a value.
 */
#include "core/checks/ResponseValue.h"

#include "core/model/Checks.h"
#include "core/model/Json.h"

namespace brindlet {

namespace {

ResponseValue number(std::int64_t value)
{
    return { std::to_string(value), JsonKind::Number };
}

Result<std::optional<ResponseValue>> jsonValue(std::string_view body, std::string_view pathText)
{
    Result<JsonPath> path = parseJsonPath(pathText);
    if (!path)
        return std::unexpected(path.error());
    Result<std::optional<JsonValueText>> found = locateJsonValue(body, *path);
    if (!found)
        return std::unexpected(found.error());
    // A well-formed path that matches nothing is a success without a value, which callers can tell
    // apart from an error.
    if (!*found)
        return std::optional<ResponseValue>();
    const JsonValueText& value = **found;
    if (value.kind != JsonKind::String)
        return std::optional(ResponseValue { std::string(value.text), value.kind });
    // The located text of a string is still a JSON literal, so parsing it alone removes the quotes
    // and resolves escapes: `"a\n"` becomes an a and a line break.
    Result<Json> decoded = parseJson(value.text);
    if (!decoded)
        return std::unexpected(decoded.error());
    return std::optional(ResponseValue { decoded->get<std::string>(), JsonKind::String });
}

} // namespace

Result<std::optional<ResponseValue>> responseValue(
    const Response& response, std::string_view target, std::string_view property)
{
    const ResponseMetadata& metadata = response.metadata;
    if (target == check_target::kStatus)
        return std::optional(number(metadata.status));
    if (target == check_target::kResponseTime)
        return std::optional(number(metadata.time_ms));
    if (target == check_target::kBodySize)
        return std::optional(number(metadata.size_bytes));
    if (target == check_target::kBody)
        return std::optional(ResponseValue { response.body, JsonKind::String });
    if (target == check_target::kHeader) {
        const std::vector<std::string> values = headerValues(metadata.headers, property);
        // No such header gives no value, whereas a header that is present but empty gives an empty
        // string.
        if (values.empty())
            return std::optional<ResponseValue>();
        // A repeated header becomes one text: values `a` and `b` give `a, b`.
        std::string joined;
        for (const std::string& value : values)
            joined += (joined.empty() ? "" : ", ") + value;
        return std::optional(ResponseValue { std::move(joined), JsonKind::String });
    }
    if (target == check_target::kJsonPath)
        return jsonValue(response.body, property);
    return std::unexpected(Error::make("unknown_target", "Unknown target \"" + std::string(target) + "\""));
}

} // namespace brindlet
