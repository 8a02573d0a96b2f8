#pragma once

#include "core/formats/ImportDocument.h"
#include "core/model/Collection.h"
#include "core/model/Error.h"
#include "core/model/Json.h"
#include "core/model/Request.h"

#include <string_view>

namespace brindlet {

/// True when `text` parses (as JSON, or else as YAML) to an object whose `openapi` is a text
/// starting with "3." and whose `paths` is an object.
bool isOpenApiText(std::string_view text);

/// Reads the first operation of a pasted OpenAPI 3 document, JSON or YAML, into a new, unnamed
/// request with its server variables, path examples, parameters, example body and authentication.
Result<Request> parseOpenApiRequest(std::string_view text);

/// Converts every operation of a parsed OpenAPI 3 document into a request of a new collection,
/// grouped into one folder per first tag, ready to send: URLs start with `{{baseUrl}}` (the first
/// server, its variables at their defaults), path templates are placeholders, both collection
/// variables; required parameters are on, optional ones off, each with its example, default,
/// first allowed value or a placeholder of its type; the first known security scheme is the
/// authentication, its secrets collection variables left empty. Fails with "Invalid OpenAPI specification
/// format" when `openapi` or `paths` is missing, Swagger 2.0 documents included.
Result<Collection> convertOpenApiDocument(const Json& document);

/// The same for a document read by `readImportDocument`: its outline and the parts kept as text.
Result<Collection> convertOpenApiDocument(const Json& outline, const DeferredParts& parts);

} // namespace brindlet
