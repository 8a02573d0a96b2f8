#pragma once

#include "core/formats/CurlGenerator.h"
#include "core/formats/TextFileSaver.h"
#include "core/model/Collection.h"
#include "core/model/Error.h"

#include <optional>

namespace brindlet {

/// `text` as the text of one comment line of a `shell` script (without the comment mark): line
/// breaks and other control characters become spaces, and in cmd a "%" or "^" is escaped, so
/// the text can neither end the comment nor run as a command.
std::string curlScriptCommentText(std::string_view text, CurlShell shell);

/// One stored request as a unix shell script: its multi-line command, named after the item
/// (".sh"; "request.sh" for an unnamed item). Fails with "Cannot export request: URL is
/// required" when the request has no url.
Result<TextFile> curlRequestScript(const RequestItem& item);

/// Every request of a collection, depth-first in display order, as one unix shell script with a
/// header and one "# name" block per request (named after the collection, "_curl.sh"). Nothing
/// when the collection holds no request.
std::optional<TextFile> curlCollectionScript(const Collection& collection);

/// Saves `curlRequestScript` of the item; its error when there is nothing to save.
Result<void> exportRequestToCurl(const RequestItem& item, TextFileSaver& saver);

/// Saves `curlCollectionScript`; false when the collection holds no request.
bool exportCollectionToCurl(const Collection& collection, TextFileSaver& saver);

} // namespace brindlet
