/*
 * Turns a collection into cURL command text for one shell dialect. Each step hands back a result,
 * and the first one that fails ends the verb with its error before any command text is written. A
 * named request yields a single command; without a name, a script covers the collection.
 */
#include "cli/CollectionInput.h"
#include "cli/CommandIo.h"
#include "cli/CurlCommandScript.h"
#include "cli/ExitStatus.h"
#include "cli/Verbs.h"

namespace brindlet::cli {
namespace {

constexpr std::string_view kVerb = "curl";

} // namespace

int runCurl(const Arguments& arguments, CliContext& context)
{
    // Resolved before the input is read, so an unknown shell name is reported without touching the
    // file.
    const auto shell = shellNamed(arguments.value("shell").value_or("unix"));
    if (!shell)
        return reportBadInput(context, kVerb, shell.error());
    const auto text = readInputText(context, arguments.positionals.front());
    if (!text)
        return reportBadInput(context, kVerb, text.error());
    const auto loaded = loadCollection(*text, "auto");
    if (!loaded)
        return reportBadInput(context, kVerb, loaded.error());
    printSkipped(context.err, kVerb, *loaded);

    std::string output;
    if (const auto requestName = arguments.value("request")) {
        auto command = curlRequestCommand(loaded->collection, *requestName, *shell);
        if (!command)
            return reportBadInput(context, kVerb, command.error());
        output = std::move(*command);
    } else {
        auto script = curlCommandScript(loaded->collection, *shell);
        if (!script)
            return reportBadInput(context, kVerb, script.error());
        // A request without a URL costs a warning, not the verb: the rest of the script is still
        // written and the status stays 0.
        for (const auto& skipped : script->skippedRequests)
            reportWarning(context, kVerb, "request \"" + skipped + "\" has no URL and is left out");
        output = std::move(script->text);
    }
    if (auto written = writeOutputText(context, output, std::nullopt); !written)
        return reportBadInput(context, kVerb, written.error());
    return kExitOk;
}

} // namespace brindlet::cli
