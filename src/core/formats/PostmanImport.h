#pragma once

#include "core/formats/ImportDocument.h"
#include "core/model/Collection.h"
#include "core/model/Environment.h"
#include "core/model/Error.h"
#include "core/model/Json.h"
#include "core/model/Request.h"
#include "core/model/TextMap.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// A Postman collection file read as a collection, with the values of its collection variables.
struct PostmanCollectionImport {
    Collection collection;
    /// The collection's `variable` list, key to value, disabled entries left out (also kept as the
    /// collection's variables), so that they can also become an environment.
    TextMap variables;
    /// Why each request that could not be read was left out, naming it.
    std::vector<std::string> skipped;
    /// The requests whose test scripts kept lines that did not become assertions or captures
    /// (the lines stay on the request as text), one line each naming the request.
    std::vector<std::string> notConverted;
};

/// True when `text` is a JSON object whose `info.schema` text contains "collection".
bool isPostmanCollectionText(std::string_view text);

/// Reads a pasted Postman collection (its first request) or a single Postman request into a new,
/// unnamed request, with the collection's or the request's variables substituted.
Result<Request> parsePostmanRequest(std::string_view text);

/// Converts a parsed Postman collection (version 2.1) into a new collection, every request as it is
/// written (no variables substituted) and the collection's and folders' variables kept on them. A
/// request without authentication of its own takes its nearest folder's or the collection's; a
/// request that cannot be read is skipped, the rest imported. Fails when `info.name` is missing or a part is
/// malformed.
Result<PostmanCollectionImport> convertPostmanCollection(const Json& collection);

/// The same for a collection read by `readImportDocument`: its outline and the parts kept as text.
Result<PostmanCollectionImport> convertPostmanCollection(const Json& outline, const DeferredParts& parts);

/// Converts a parsed Postman environment; enabled entries with a key become variables.
Environment convertPostmanEnvironment(const Json& environment);

/// True when `value` is taken for a Postman environment: its `_postman_variable_scope` is
/// "environment" or its `values` member is a list.
bool isPostmanEnvironment(const Json& value);

} // namespace brindlet
