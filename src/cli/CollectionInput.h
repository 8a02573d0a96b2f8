#pragma once

#include "core/model/Collection.h"
#include "core/model/Error.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet::cli {

/// The names `--format` accepts, in the order help lists them.
inline constexpr std::string_view kImportFormatNames = "auto|curl|postman|openapi|native";

/// A collection read from the user's input and the format identifier it was read as.
struct LoadedCollection {
    Collection collection;
    std::string format;
    /// Why each request the converter had to leave out was left out.
    std::vector<std::string> skipped;
};

/// Tells the user on `err`, one line each, which requests `loaded` left out.
void printSkipped(std::ostream& err, std::string_view verb, const LoadedCollection& loaded);

/// Reads a collection from `text` the way the import dialog does: `formatName` "auto" detects the
/// format, the others force it ("native" takes our collection or request file, whichever the text
/// is). Fails with a message for the user when the format is unknown or unrecognised, when the
/// converter refuses the document, and when any cURL command of the text cannot be read (rather
/// than leaving it out).
Result<LoadedCollection> loadCollection(std::string_view text, std::string_view formatName);

} // namespace brindlet::cli
