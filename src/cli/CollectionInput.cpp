/*
 * Turns the text of an import into a collection, whether the format is detected or forced by name.
 * cURL text takes its own path without a document parse; everything else is parsed once, given a
 * format and handed to the matching converter. Failures on either path become "bad_input" errors
 * with a message meant for the user, while requests the Postman converter leaves out travel with
 * the loaded collection for printSkipped to report.
 */
#include "cli/CollectionInput.h"

#include "core/formats/CurlParser.h"
#include "core/formats/ImportFormats.h"
#include "core/formats/PostmanImport.h"

#include <ostream>

#include <string>
#include <vector>

namespace brindlet::cli {
namespace {

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

bool isKnownFormatName(std::string_view formatName)
{
    return formatName == "auto" || formatName == "curl" || formatName == "postman" || formatName == "openapi"
        || formatName == "native";
}

// The format a parsed document is read as: "auto" takes the detected one, "native" our collection
// or request file, whichever the document is.
std::string chosenFormat(const Json& document, std::string_view formatName)
{
    const std::string detected = detectParsedCollectionFormat(document);
    // Detection may yield kFormatUnknown, which is passed on as it is; loadCollection turns it
    // into an error.
    if (formatName == "auto")
        return detected;
    // Anything not detected as a native request, an unrecognised document included, is treated as
    // a native collection, so a wrong file is left for the importer to refuse.
    if (formatName == "native")
        return std::string(detected == kFormatNativeRequest ? kFormatNativeRequest : kFormatNativeCollection);
    return std::string(formatName);
}

Error invalidStructure()
{
    return badInput("Failed to import collection. Invalid format or structure.");
}

Error unknownFileFormat()
{
    return badInput(
        "unknown file format; supported formats: cURL commands, Postman Collection v2.1, OpenAPI 3 "
        "(JSON or YAML), Brindlet collection");
}

// All or nothing: one unreadable command discards the commands that were read. The problems are
// joined with line feeds, which reportBadInput later splits into one prefixed line each.
Result<Collection> loadCurlCommands(std::string_view text)
{
    std::vector<std::string> problems;
    Collection collection = importCurlCommands(text, &problems);
    if (!problems.empty()) {
        std::string message;
        for (const auto& problem : problems)
            message += (message.empty() ? "" : "\n") + problem;
        return std::unexpected(badInput(std::move(message)));
    }
    // Text without any command can pass with no problem listed, so the empty result needs its own
    // error.
    if (collection.items.empty())
        return std::unexpected(badInput("no cURL command found"));
    return collection;
}

} // namespace

Result<LoadedCollection> loadCollection(std::string_view text, std::string_view formatName)
{
    // Checked first because chosenFormat returns a forced name unchanged as the format to import.
    if (!isKnownFormatName(formatName))
        return std::unexpected(badInput("unknown format \"" + std::string(formatName) + "\" (choose "
            + std::string(kImportFormatNames) + ")"));
    // cURL commands are read without a parse; every other format is detected and read on one parse.
    if (formatName == "curl" || (formatName == "auto" && isCurlCommandText(text))) {
        auto collection = loadCurlCommands(text);
        if (!collection)
            return std::unexpected(collection.error());
        return LoadedCollection { std::move(*collection), std::string(kFormatCurl), {} };
    }
    const auto document = readImportDocument(text);
    if (!document) {
        // These two codes keep their own message, since they say more than a wrong format would.
        // Other read errors become a general text: the list of supported formats under "auto", a
        // structure error when the format was forced.
        if (document.error().code == "too_deep" || document.error().code == "yaml_limit")
            return std::unexpected(badInput("Import failed: " + document.error().message));
        return std::unexpected(formatName == "auto" ? unknownFileFormat() : invalidStructure());
    }
    const std::string format = chosenFormat(document->outline, formatName);
    if (format == kFormatUnknown)
        return std::unexpected(unknownFileFormat());
    // Postman is converted separately because its result also carries the reasons for skipped
    // requests, which the general import below does not return.
    if (format == kFormatPostman) {
        auto postman = convertPostmanCollection(document->outline, document->parts);
        if (!postman)
            return std::unexpected(badInput("Import failed: " + postman.error().message));
        return LoadedCollection { std::move(postman->collection), format, std::move(postman->skipped) };
    }
    auto imported = importParsedCollectionData(document->outline, document->parts, format);
    if (!imported)
        return std::unexpected(badInput("Import failed: " + imported.error().message));
    // The import has two ways to fail: an error with its own message, handled above, and a success
    // that holds no collection, handled here.
    if (!*imported)
        return std::unexpected(invalidStructure());
    return LoadedCollection { std::move(**imported), format, {} };
}

void printSkipped(std::ostream& err, std::string_view verb, const LoadedCollection& loaded)
{
    for (const std::string& reason : loaded.skipped)
        err << "brindlet-cli " << verb << ": skipped: " << reason << '\n';
    // Ends the list with a count in matching grammar, "1 request was skipped" or "3 requests were
    // skipped"; nothing is printed when none was left out.
    if (!loaded.skipped.empty())
        err << "brindlet-cli " << verb << ": " << loaded.skipped.size() << " request"
            << (loaded.skipped.size() == 1 ? " was" : "s were") << " skipped\n";
}

} // namespace brindlet::cli
