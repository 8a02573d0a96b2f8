/*
 * Turns imported text, or a value already parsed, into a CollectionConversion that holds either a
 * collection or the reason there is none. Both entry points detect a format, let the user's choice
 * override it and then pick a converter. The conversion is passed by value through the helpers, so
 * the detected format is still filled in when a later step fails.
 */
#include "ui/transfer/CollectionConversion.h"

#include "core/formats/CurlParser.h"
#include "core/formats/ImportFormats.h"
#include "core/formats/PostmanImport.h"

namespace brindlet {

namespace {

CollectionConversion failed(CollectionConversion conversion, std::string message)
{
    conversion.outcome = CollectionConversion::Outcome::Failed;
    conversion.error = std::move(message);
    return conversion;
}

// Sorts a converter's three possible results: an error becomes Failed with its message, an empty
// optional becomes NoResult, and a collection becomes Converted.
CollectionConversion converted(CollectionConversion conversion, Result<std::optional<Collection>> result)
{
    if (!result)
        return failed(std::move(conversion), std::move(result.error().message));
    if (!*result) {
        conversion.outcome = CollectionConversion::Outcome::NoResult;
        return conversion;
    }
    conversion.outcome = CollectionConversion::Outcome::Converted;
    conversion.collection = std::move(**result);
    return conversion;
}

CollectionConversion unknown(CollectionConversion conversion)
{
    conversion.outcome = CollectionConversion::Outcome::UnknownFormat;
    return conversion;
}

// A real choice wins even over a different detection: Postman chosen with "unknown" detected gives
// Postman. An empty or "unknown" choice gives the detected format.
std::string used(std::string_view chosen, const std::string& detected)
{
    return chosen.empty() || chosen == kFormatUnknown ? detected : std::string(chosen);
}

// Converts `value` (with `parts`, those kept as text) as `format`, which is known and not cURL.
CollectionConversion convertParsedAs(
    CollectionConversion conversion, const Json& value, const DeferredParts& parts, const std::string& format)
{
    if (format == kFormatPostman) {
        // Straight to the converter rather than the dispatcher: the variables come with it.
        auto imported = convertPostmanCollection(value, parts);
        if (!imported)
            return failed(std::move(conversion), std::move(imported.error().message));
        conversion.outcome = CollectionConversion::Outcome::Converted;
        conversion.collection = std::move(imported->collection);
        conversion.variables = std::move(imported->variables);
        conversion.skipped = std::move(imported->skipped);
        conversion.notConverted = std::move(imported->notConverted);
        return conversion;
    }
    return converted(std::move(conversion), importParsedCollectionData(value, parts, format));
}

} // namespace

CollectionConversion convertCollectionText(std::string_view text, std::string_view chosenFormat)
{
    std::string_view start = text;
    // A UTF-8 byte order mark would hide a leading command from the check. Only `start` skips it;
    // the readers below still get the whole text.
    if (start.starts_with("\xEF\xBB\xBF"))
        start.remove_prefix(3);
    const bool commands = isCurlCommand(start);
    CollectionConversion conversion;
    // cURL commands are recognised without parsing; only another chosen format needs the parse.
    std::optional<Result<ImportDocument>> parsed;
    if (commands) {
        conversion.detected = std::string(kFormatCurl);
    } else {
        parsed = readImportDocument(text);
        // A text that cannot be read counts as unknown here. With no format chosen it ends as
        // UnknownFormat, with a format other than cURL chosen as NoResult.
        conversion.detected
            = *parsed ? detectParsedCollectionFormat((*parsed)->outline) : std::string(kFormatUnknown);
    }
    const std::string format = used(chosenFormat, conversion.detected);
    if (format == kFormatUnknown)
        return unknown(std::move(conversion));
    if (format == kFormatCurl)
        return converted(std::move(conversion), importCollectionData(text, kFormatCurl));
    // Reached unparsed only when the text looks like cURL commands but another format was chosen.
    if (!parsed)
        parsed = readImportDocument(text);
    if (!*parsed) {
        conversion.outcome = CollectionConversion::Outcome::NoResult;
        return conversion;
    }
    return convertParsedAs(std::move(conversion), (*parsed)->outline, (*parsed)->parts, format);
}

CollectionConversion convertParsedCollection(const Json& value, std::string_view chosenFormat)
{
    CollectionConversion conversion;
    conversion.detected = detectParsedCollectionFormat(value);
    const std::string format = used(chosenFormat, conversion.detected);
    if (format == kFormatUnknown)
        return unknown(std::move(conversion));
    if (format == kFormatCurl)
        return converted(std::move(conversion), importParsedCollectionData(value, kFormatCurl));
    // The value was parsed in full, so there are no parts kept as text to hand over.
    return convertParsedAs(std::move(conversion), value, DeferredParts(), format);
}

} // namespace brindlet
