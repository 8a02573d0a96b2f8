/*
 * Converts a collection from a given or detected format into the native collection file. Input is
 * read, parsed and serialised before anything is written, and entries the loader passed over are
 * reported on the error stream. The converted text goes to the chosen path, or else to standard
 * output.
 */
#include "cli/CollectionInput.h"
#include "cli/CommandIo.h"
#include "cli/ExitStatus.h"
#include "cli/Verbs.h"
#include "core/formats/NativeFiles.h"

#include <ostream>

namespace brindlet::cli {
namespace {

constexpr std::string_view kVerb = "import";

std::size_t countRequests(const std::vector<CollectionNode>& nodes)
{
    std::size_t count = 0;
    // A folder adds what its subtree holds and nothing for itself: a folder with two requests
    // beside one loose request gives 3, and an empty folder gives 0.
    for (const auto& node : nodes)
        count += node.isFolder() ? countRequests(node.folder().items) : 1;
    return count;
}

} // namespace

int runImport(const Arguments& arguments, CliContext& context)
{
    const auto text = readInputText(context, arguments.positionals.front());
    if (!text)
        return reportBadInput(context, kVerb, text.error());
    const auto loaded = loadCollection(*text, arguments.value("format").value_or("auto"));
    if (!loaded)
        return reportBadInput(context, kVerb, loaded.error());
    printSkipped(context.err, kVerb, *loaded);

    const auto outPath = arguments.value("out");
    const TextFile file = nativeCollectionFile(loaded->collection, context.nowMs);
    if (auto written = writeOutputText(context, file.text, outPath); !written)
        return reportBadInput(context, kVerb, written.error());
    // With the file elsewhere, standard output says what went into it.
    if (outPath)
        context.out << "Imported \"" << loaded->collection.name << "\" (" << loaded->format << ", "
                    << countRequests(loaded->collection.items) << " requests) to " << *outPath << '\n';
    return kExitOk;
}

} // namespace brindlet::cli
