// Format detection and the dispatch to every collection and environment converter.
#include "FuzzTarget.h"

#include "core/formats/ImportFormats.h"

BRINDLET_FUZZ_TARGET(detection)
{
    using namespace brindlet;
    (void)detectCollectionFormat(input);
    (void)importCollectionData(input);
    (void)detectEnvironmentFormat(input);
    (void)importEnvironmentData(input);
}
