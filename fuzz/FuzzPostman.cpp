// The Postman readers: a pasted request, a collection and an environment.
#include "FuzzTarget.h"

#include "core/formats/PostmanImport.h"

BRINDLET_FUZZ_TARGET(postman)
{
    using namespace brindlet;
    (void)isPostmanCollectionText(input);
    (void)parsePostmanRequest(input);
    const auto document = parseJson(input);
    if (!document)
        return;
    (void)convertPostmanCollection(*document);
    if (isPostmanEnvironment(*document))
        (void)convertPostmanEnvironment(*document);
}
