#include "core/formats/ImportFormats.h"

#include "core/formats/CurlParser.h"
#include "core/formats/NativeFiles.h"
#include "core/formats/TextUtil.h"
#include "core/formats/YamlReader.h"

namespace brindlet {
namespace {

using CollectionConverter = Result<Collection> (*)(const Json& document);
using EnvironmentConverter = Result<Environment> (*)(const Json& document);

struct CollectionFormat {
    std::string_view format;
    CollectionConverter convert;
};

struct EnvironmentFormat {
    std::string_view format;
    EnvironmentConverter convert;
};

// The parsed formats the dispatchers know; an outside format joins by adding its converter here
// and its rule to the detection. cURL commands are text and are read before any parsing.
constexpr CollectionFormat kCollectionFormats[] = {
    { kFormatNativeCollection, importNativeCollection },
    { kFormatNativeRequest, importNativeRequest },
};

constexpr EnvironmentFormat kEnvironmentFormats[] = {
    { kFormatNativeEnvironment, importNativeEnvironment },
};

const Json* member(const Json& value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// Presence as a loosely typed script would test it: null, false, 0 and "" count as absent.
bool isGiven(const Json* value)
{
    if (!value || value->is_null())
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    if (value->is_number())
        return value->get<double>() != 0;
    if (value->is_string())
        return !value->get_ref<const std::string&>().empty();
    return true;
}

bool isTextEqual(const Json* value, std::string_view text)
{
    return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

bool isNonEmpty(const Json* value)
{
    if (!value)
        return false;
    if (value->is_object() || value->is_array())
        return !value->empty();
    return isGiven(value);
}

// The format the user chose, or the detected one when they left it to the detection.
template <typename Detect> std::string chosenFormat(std::string_view given, const Detect& detect)
{
    return given.empty() || given == kFormatUnknown ? detect() : std::string(given);
}

Error environmentUnreadable()
{
    return Error::make("invalid_document", "Failed to parse environment");
}

} // namespace

std::string cleanImportText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && c != '\t' && c != '\n' && c != '\r')
            continue;
        cleaned += c;
    }
    return std::string(trim(cleaned));
}

Result<Json> parseImportText(std::string_view text)
{
    return parseJsonOrYaml(cleanImportText(text));
}

std::string detectCollectionFormat(std::string_view text)
{
    std::string_view start = text;
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    if (isCurlCommand(start))
        return std::string(kFormatCurl);
    const auto parsed = parseImportText(text);
    return parsed ? detectCollectionFormat(*parsed) : std::string(kFormatUnknown);
}

std::string detectCollectionFormat(const Json& value)
{
    if (!value.is_object())
        return std::string(kFormatUnknown);
    const Json* type = member(value, "type");
    if (isTextEqual(type, "velmor_request") && member(value, "request"))
        return std::string(kFormatNativeRequest);
    const Json* items = member(value, "items");
    if (isTextEqual(type, "zantrel_collection")
        || (isGiven(member(value, "id")) && isGiven(member(value, "name")) && items && items->is_array()))
        return std::string(kFormatNativeCollection);
    const Json* info = member(value, "info");
    if (const Json* schema = info ? member(*info, "schema") : nullptr; schema && schema->is_string()) {
        const auto& text = schema->get_ref<const std::string&>();
        if (text.find("schema.getpostman.com") != std::string::npos
            || text.find("postman-collection") != std::string::npos)
            return std::string(kFormatPostman);
    }
    const Json* item = member(value, "item");
    if (info && isGiven(member(*info, "name")) && item && item->is_array())
        return std::string(kFormatPostman);
    const Json* paths = member(value, "paths");
    if (isNonEmpty(paths)
        && (isGiven(member(value, "openapi")) || isTextEqual(member(value, "swagger"), "2.0")))
        return std::string(kFormatOpenApi);
    return std::string(kFormatUnknown);
}

Result<std::optional<Collection>> importCollectionData(std::string_view text, std::string_view format)
{
    const std::string chosen = chosenFormat(format, [&] { return detectCollectionFormat(text); });
    if (chosen == kFormatCurl)
        return importCurlCommands(text);
    if (chosen == kFormatUnknown)
        return std::nullopt;
    const auto parsed = parseImportText(text);
    if (!parsed)
        return std::nullopt;
    return importCollectionData(*parsed, chosen);
}

Result<std::optional<Collection>> importCollectionData(const Json& value, std::string_view format)
{
    const std::string chosen = chosenFormat(format, [&] { return detectCollectionFormat(value); });
    if (chosen == kFormatCurl) {
        if (!value.is_string())
            return std::nullopt;
        return importCurlCommands(value.get_ref<const std::string&>());
    }
    for (const auto& entry : kCollectionFormats) {
        if (entry.format != chosen)
            continue;
        auto collection = entry.convert(value);
        if (!collection)
            return std::unexpected(collection.error());
        return std::optional<Collection>(std::move(*collection));
    }
    return std::nullopt;
}

std::string detectEnvironmentFormat(std::string_view text)
{
    const auto parsed = parseJson(text);
    return parsed ? detectEnvironmentFormat(*parsed) : std::string(kFormatUnknown);
}

std::string detectEnvironmentFormat(const Json& value)
{
    const Json* values = member(value, "values");
    if (isTextEqual(member(value, "_postman_variable_scope"), "environment")
        || (values && values->is_array()))
        return std::string(kFormatPostman);
    const Json* variables = member(value, "variables");
    if (variables && variables->is_object())
        return std::string(kFormatNativeEnvironment);
    return std::string(kFormatUnknown);
}

Result<Environment> importEnvironmentData(std::string_view text, std::string_view format)
{
    const auto parsed = parseJson(text);
    if (!parsed)
        return std::unexpected(environmentUnreadable());
    return importEnvironmentData(*parsed, format);
}

Result<Environment> importEnvironmentData(const Json& value, std::string_view format)
{
    const std::string chosen = chosenFormat(format, [&] { return detectEnvironmentFormat(value); });
    for (const auto& entry : kEnvironmentFormats)
        if (entry.format == chosen)
            return entry.convert(value);
    return std::unexpected(environmentUnreadable());
}

EnvironmentValidation validateImportedEnvironment(const Result<Environment>& imported)
{
    if (!imported)
        return { false, imported.error().message };
    if (trim(imported->name).empty())
        return { false, "Environment must have a name" };
    return { true, {} };
}

} // namespace brindlet
