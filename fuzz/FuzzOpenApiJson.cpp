// The OpenAPI reader over JSON text: the pasted first operation and the whole collection.
#include "FuzzTarget.h"

#include "core/formats/OpenApiImport.h"

BRINDLET_FUZZ_TARGET(openapi_json)
{
    using namespace brindlet;
    (void)parseOpenApiRequest(input);
    if (const auto document = parseJson(input))
        (void)convertOpenApiDocument(*document);
}
