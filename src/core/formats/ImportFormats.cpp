/*
 * Recognises the format of an import and hands it to the matching converter, giving a collection
 * or an environment. Text entry points parse and then pass the result to their `Parsed`
 * counterparts, where a format is chosen and looked up in a table. Collections are read as an
 * outline with some parts left as text, which travel to the converter alongside it; environments
 * are plain JSON read whole. cURL commands stay outside the tables, since they are text and are
 * checked for before parsing.
 */
#include "core/formats/ImportFormats.h"

#include "core/formats/CurlParser.h"
#include "core/formats/ImportDocument.h"
#include "core/formats/ImportValues.h"
#include "core/formats/NativeFiles.h"
#include "core/formats/OpenApiImport.h"
#include "core/formats/PostmanImport.h"
#include "core/formats/TextUtil.h"
#include "core/formats/YamlReader.h"

namespace brindlet {
namespace {

using CollectionConverter = Result<Collection> (*)(const Json& outline, const DeferredParts& parts);
using EnvironmentConverter = Result<Environment> (*)(const Json& document);

// One row of the dispatch table. Every converter takes the deferred parts, so formats that need
// the whole tree go through the `wholeDocument` adapter.
struct CollectionFormat {
    std::string_view format;
    CollectionConverter convert;
};

struct EnvironmentFormat {
    std::string_view format;
    EnvironmentConverter convert;
};

// Adapts the Postman converter to the table: only the collection is taken from its result, and an
// error is passed on unchanged.
Result<Collection> importPostmanCollection(const Json& outline, const DeferredParts& parts)
{
    auto imported = convertPostmanCollection(outline, parts);
    if (!imported)
        return std::unexpected(imported.error());
    return std::move(imported->collection);
}

Result<Environment> importPostmanEnvironment(const Json& document)
{
    return convertPostmanEnvironment(document);
}

// A converter that reads the whole tree, for formats whose documents keep nothing as text unless
// they are unusual (the text is then read again).
template <Result<Collection> (*Convert)(const Json&)>
Result<Collection> wholeDocument(const Json& outline, const DeferredParts& parts)
{
    // Has to live until `Convert` returns, because the document passed to it may be a reference to
    // this value.
    Json storage;
    return Convert(parts.wholeDocument(outline, storage));
}

// The parsed formats the dispatchers know; a new format joins by adding its converter here and its
// rule to the detection. cURL commands are text and are read before any parsing.
constexpr CollectionFormat kCollectionFormats[] = {
    { kFormatNativeCollection, wholeDocument<importNativeCollection> },
    { kFormatNativeRequest, wholeDocument<importNativeRequest> },
    { kFormatPostman, importPostmanCollection },
    { kFormatOpenApi, convertOpenApiDocument },
};

// Kept apart from the collection table because identifiers overlap: "brindlet" and "postman" each
// select a different converter here.
constexpr EnvironmentFormat kEnvironmentFormats[] = {
    { kFormatNativeEnvironment, importNativeEnvironment },
    { kFormatPostman, importPostmanEnvironment },
};

// Accepts the null pointer used for an absent member, so lookups can be tested without a separate
// check.
bool given(const Json* value)
{
    return value && isGiven(*value);
}

bool isTextEqual(const Json* value, std::string_view text)
{
    return value && value->is_string() && value->get_ref<const std::string&>() == text;
}

// Lists and maps count by their content, so an empty "paths" map is as good as none; other values
// follow `given`.
bool isNonEmpty(const Json* value)
{
    if (!value)
        return false;
    if (value->is_object() || value->is_array())
        return !value->empty();
    return given(value);
}

// The format the user chose, or the detected one when they left it to the detection.
template <typename Detect> std::string chosenFormat(std::string_view given, const Detect& detect)
{
    // Detection runs only when no format was named, so an explicit choice is used even if the
    // content looks like something else.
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
        // Where char is signed, the bytes of non-ASCII UTF-8 characters are negative and would
        // pass for control characters; the cast keeps them. The byte-order mark needs its own
        // removal above because its bytes are not below 0x20.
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

bool isCurlCommandText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return isCurlCommand(text);
}

std::string detectCollectionFormat(std::string_view text)
{
    if (isCurlCommandText(text))
        return std::string(kFormatCurl);
    const auto document = readImportDocument(text);
    return document ? detectParsedCollectionFormat(document->outline) : std::string(kFormatUnknown);
}

// Rules run in order and the first match wins. They look only at top-level members and those of
// "info", none of which the outline keeps as text, so an outline and a full tree give the same
// answer.
std::string detectParsedCollectionFormat(const Json& value)
{
    if (!value.is_object())
        return std::string(kFormatUnknown);
    const Json* type = memberOf(value, "type");
    // The type alone is not enough for a request file; without a "request" member the later rules
    // still get their turn.
    const bool requestType = isTextEqual(type, kRequestFileType) || isTextEqual(type, kOldRequestFileType);
    if (requestType && memberOf(value, "request"))
        return std::string(kFormatNativeRequest);
    const Json* items = memberOf(value, "items");
    // A collection type suffices by itself; a file without one needs an id, a name and an "items"
    // list.
    if (isTextEqual(type, kCollectionFileType) || isTextEqual(type, kOldCollectionFileType)
        || (given(memberOf(value, "id")) && given(memberOf(value, "name")) && items && items->is_array()))
        return std::string(kFormatNativeCollection);
    const Json* info = memberOf(value, "info");
    if (const Json* schema = info ? memberOf(*info, "schema") : nullptr; schema && schema->is_string()) {
        const auto& text = schema->get_ref<const std::string&>();
        if (text.find("schema.getpostman.com") != std::string::npos
            || text.find("postman-collection") != std::string::npos)
            return std::string(kFormatPostman);
    }
    const Json* item = memberOf(value, "item");
    // Fallback for a document whose schema did not match: a named "info" together with an "item"
    // list.
    if (info && given(memberOf(*info, "name")) && item && item->is_array())
        return std::string(kFormatPostman);
    const Json* paths = memberOf(value, "paths");
    // "swagger" must be the string "2.0", whereas any given "openapi" value is accepted. With
    // "paths": {} neither is enough and the result is "unknown".
    if (isNonEmpty(paths)
        && (given(memberOf(value, "openapi")) || isTextEqual(memberOf(value, "swagger"), "2.0")))
        return std::string(kFormatOpenApi);
    return std::string(kFormatUnknown);
}

Result<std::optional<Collection>> importCollectionData(std::string_view text, std::string_view format)
{
    // cURL commands are recognised without parsing; any other format is detected on the one parse.
    if (format == kFormatCurl || ((format.empty() || format == kFormatUnknown) && isCurlCommandText(text)))
        return importCurlCommands(text);
    const auto document = readImportDocument(text);
    // A document that hits a reading limit is refused with that cause, not taken for another format.
    if (!document && (document.error().code == "too_deep" || document.error().code == "yaml_limit"))
        return std::unexpected(document.error());
    // Other reading failures give an empty optional instead of an error, so callers must tell
    // "nothing recognised" from "refused".
    if (!document)
        return std::nullopt;
    // `document` stays in scope through the conversion, as the parts refer to `text` or to the
    // cleaned copy it owns.
    return importParsedCollectionData(document->outline, document->parts, format);
}

Result<std::optional<Collection>> importParsedCollectionData(const Json& value, std::string_view format)
{
    // Empty parts mean the value is already whole, so nothing is read again.
    return importParsedCollectionData(value, DeferredParts(), format);
}

Result<std::optional<Collection>> importParsedCollectionData(
    const Json& value, const DeferredParts& parts, std::string_view format)
{
    const std::string chosen = chosenFormat(format, [&] { return detectParsedCollectionFormat(value); });
    // Detection on a parsed value never answers cURL, so this branch runs only when the caller
    // asked for it, and then the value must be a string holding the commands.
    if (chosen == kFormatCurl) {
        if (!value.is_string())
            return std::nullopt;
        return importCurlCommands(value.get_ref<const std::string&>());
    }
    for (const auto& entry : kCollectionFormats) {
        if (entry.format != chosen)
            continue;
        auto collection = entry.convert(value, parts);
        // Once a converter is found, its failure is reported as an error; the empty optional below
        // is for formats without a row, "unknown" among them.
        if (!collection)
            return std::unexpected(collection.error());
        return std::optional<Collection>(std::move(*collection));
    }
    return std::nullopt;
}

std::string detectEnvironmentFormat(std::string_view text)
{
    const auto parsed = parseJson(text);
    return parsed ? detectParsedEnvironmentFormat(*parsed) : std::string(kFormatUnknown);
}

std::string detectParsedEnvironmentFormat(const Json& value)
{
    if (isPostmanEnvironment(value))
        return std::string(kFormatPostman);
    const Json* variables = memberOf(value, "variables");
    if (variables && variables->is_object())
        return std::string(kFormatNativeEnvironment);
    return std::string(kFormatUnknown);
}

Result<Environment> importEnvironmentData(std::string_view text, std::string_view format)
{
    const auto parsed = parseJson(text);
    // The parser's own message is dropped in favour of the general one, which also covers a format
    // without a converter.
    if (!parsed)
        return std::unexpected(environmentUnreadable());
    return importParsedEnvironmentData(*parsed, format);
}

Result<Environment> importParsedEnvironmentData(const Json& value, std::string_view format)
{
    const std::string chosen = chosenFormat(format, [&] { return detectParsedEnvironmentFormat(value); });
    for (const auto& entry : kEnvironmentFormats)
        if (entry.format == chosen)
            return entry.convert(value);
    return std::unexpected(environmentUnreadable());
}

EnvironmentValidation validateImportedEnvironment(const Result<Environment>& imported)
{
    // Must come first, since the name can be read only from a successful result. The trim below
    // serves the check alone and leaves the stored name unchanged.
    if (!imported)
        return { false, imported.error().message };
    if (trim(imported->name).empty())
        return { false, "Environment must have a name" };
    return { true, {} };
}

} // namespace brindlet
