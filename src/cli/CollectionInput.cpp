#include "cli/CollectionInput.h"

#include "core/formats/CurlParser.h"
#include "core/formats/ImportFormats.h"

#include <vector>

namespace brindlet::cli {
namespace {

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

Result<std::string> chosenFormat(std::string_view text, std::string_view formatName)
{
    if (formatName == "auto")
        return detectCollectionFormat(text);
    if (formatName == "curl" || formatName == "postman" || formatName == "openapi")
        return std::string(formatName);
    if (formatName == "native") {
        const bool isRequestFile = detectCollectionFormat(text) == kFormatNativeRequest;
        return std::string(isRequestFile ? kFormatNativeRequest : kFormatNativeCollection);
    }
    return std::unexpected(badInput("unknown format \"" + std::string(formatName) + "\" (choose "
        + std::string(kImportFormatNames) + ")"));
}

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
    if (collection.items.empty())
        return std::unexpected(badInput("no cURL command found"));
    return collection;
}

} // namespace

Result<LoadedCollection> loadCollection(std::string_view text, std::string_view formatName)
{
    auto format = chosenFormat(text, formatName);
    if (!format)
        return std::unexpected(format.error());
    if (*format == kFormatUnknown)
        return std::unexpected(badInput("unknown file format; supported formats: cURL commands, Postman "
                                        "Collection v2.1, OpenAPI 3 (JSON or YAML), Brindlet collection"));
    if (*format == kFormatCurl) {
        auto collection = loadCurlCommands(text);
        if (!collection)
            return std::unexpected(collection.error());
        return LoadedCollection { std::move(*collection), *format };
    }
    auto imported = importCollectionData(text, *format);
    if (!imported)
        return std::unexpected(badInput("Import failed: " + imported.error().message));
    if (!*imported)
        return std::unexpected(badInput("Failed to import collection. Invalid format or structure."));
    return LoadedCollection { std::move(**imported), *format };
}

} // namespace brindlet::cli
