// The native collection, request and environment files: a file that reads, written again, reads.
#include "FuzzTarget.h"

#include "core/formats/NativeFiles.h"

BRINDLET_FUZZ_TARGET(native)
{
    using namespace brindlet;
    const auto document = parseJson(input);
    if (!document)
        return;
    if (const auto collection = importNativeCollection(*document)) {
        const auto written = parseJson(nativeCollectionFile(*collection, 0).text);
        // Output that no longer parses fails here too, as `&&` stops before an empty `written` is
        // dereferenced; the two collections are not compared, so a changed value passes.
        fuzz::require(
            written && importNativeCollection(*written).has_value(), "a written collection reads back");
    }
    (void)importNativeRequest(*document);
    // Tried even when the collection reader refused the document, so one input reaches all three
    // readers.
    if (const auto environment = importNativeEnvironment(*document)) {
        const auto written = parseJson(nativeEnvironmentFile(*environment).text);
        fuzz::require(
            written && importNativeEnvironment(*written).has_value(), "a written environment reads back");
    }
}
