// The YAML reader and the OpenAPI conversion of what it reads.
#include "FuzzTarget.h"

#include "core/formats/OpenApiImport.h"
#include "core/formats/YamlReader.h"

BRINDLET_FUZZ_TARGET(openapi_yaml)
{
    using namespace brindlet;
    if (const auto document = parseYaml(input))
        (void)convertOpenApiDocument(*document);
}
