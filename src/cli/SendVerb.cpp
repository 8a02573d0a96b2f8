/*
 * Sends one request described by a cURL command and prints the answer. The command, given as
 * separate words or as one string, is brought to a single text form and parsed into a request; its
 * variables are then resolved and the send prepared before the network is used. The sender answers
 * through a callback, so the verb runs an event loop until the outcome is stored. The answer's
 * status code decides the exit status.
 */
#include "cli/CommandIo.h"
#include "cli/EnvironmentInput.h"
#include "cli/ExitStatus.h"
#include "cli/LoopExecutor.h"
#include "cli/Verbs.h"
#include "core/execution/BuiltInVariables.h"
#include "core/execution/HttpClient.h"
#include "core/execution/RequestPreparation.h"
#include "core/execution/SendPipeline.h"
#include "core/execution/Variables.h"
#include "core/formats/CurlGenerator.h"
#include "core/formats/CurlParser.h"
#include "core/formats/ShellWords.h"
#include "core/host/LocalFileSystem.h"
#include "core/model/Json.h"
#include "core/state/Store.h"
#include "core/state/UiSection.h"

#include <algorithm>
#include <ostream>
#include <span>

namespace brindlet::cli {
namespace {

constexpr std::string_view kVerb = "send";

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

// curl's own "include the headers" switch, kept in the command where the reader passes it over.
bool asksForHeaders(std::span<const std::string> words)
{
    return std::ranges::any_of(
        words, [](const std::string& word) { return word == "-i" || word == "--include"; });
}

struct CurlInput {
    std::string command;
    bool includeHeaders = false;
};

Result<CurlInput> curlInput(const Arguments& arguments)
{
    // "send curl -X POST …", as copied from documentation, names the program once more.
    std::span<const std::string> words = arguments.positionals;
    // Dropping the program name here means a bare "send curl" ends up with no words and gets the
    // missing-arguments error.
    if (!words.empty() && isCurlProgram(words.front()))
        words = words.subspan(1);
    if (const auto command = arguments.value("curl")) {
        if (!words.empty())
            return std::unexpected(badInput("give the cURL arguments or --curl \"COMMAND\", not both"));
        const auto split = splitShellWords(*command);
        // Text that cannot be split merely leaves the header switch off; it is passed on whole,
        // and the parser decides whether it is usable.
        return CurlInput { *command, split && asksForHeaders(*split) };
    }
    if (words.empty())
        return std::unexpected(badInput("missing the cURL arguments (or --curl \"COMMAND\")"));
    // The words arrive split by the user's shell; quoted again, the reader splits them back.
    std::string command = "curl";
    for (const std::string& word : words)
        command += " " + quoteUnixShellArgument(word);
    // The switch is looked for in the original words, before quoting could change how they read.
    return CurlInput { std::move(command), asksForHeaders(words) };
}

std::string statusLine(const Response& response)
{
    // Without a known protocol version, a 200 answer reads "HTTP 200".
    return response.metadata.httpVersion.value_or("HTTP") + " " + std::to_string(response.metadata.status);
}

void printHeaders(std::ostream& out, const Json& headers)
{
    for (const auto& [name, value] : headers.items()) {
        // A header that came several times, such as Set-Cookie, gets one line for each value.
        for (const std::string& one : headerValues(headers, name))
            out << name << ": " << one << '\n';
    }
}

} // namespace

int runSend(const Arguments& arguments, CliContext& context)
{
    const auto input = curlInput(arguments);
    if (!input)
        return reportBadInput(context, kVerb, input.error());
    const auto request = parseCurlCommand(input->command);
    if (!request)
        return reportBadInput(context, kVerb, request.error());

    std::optional<Environment> environment;
    if (const auto envPath = arguments.value("env")) {
        auto loaded = readEnvironmentFile(context, *envPath);
        if (!loaded)
            return reportBadInput(context, kVerb, loaded.error());
        environment = std::move(*loaded);
    }
    LoopExecutor executor;
    Store store(executor);
    // Sent at the user's own command, so local and private addresses are the user's to reach.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    const BuiltInVariables builtIns(executor);
    // The scope holds plain pointers, so the environment and the built-ins must outlive it; a null
    // pointer stands for no environment given.
    const VariableScope scope { environment ? &*environment : nullptr, &builtIns };
    // Stops before preparation, so no request goes out with a placeholder left in it.
    if (const auto missing = listUnresolvedVariables(*request, scope); !missing.empty())
        return reportBadInput(context, kVerb, badInput("unresolved " + describeUnresolved(missing)));
    // Reads the UI state, so the dispatch that allows private addresses has to come before it.
    auto prepared = prepareSend(*request, scope, store.state().ui);
    if (!prepared)
        return reportBadInput(context, kVerb, prepared.error());

    HttpClient client;
    std::optional<SendOutcome> answer;
    // The callback writes to a local by reference; the loop below keeps this frame alive until it
    // has done so.
    sendWithCookies(store, executor, transportSender(client, executor, files::readBinaryFile),
        prepared->options, [&](SendOutcome outcome) { answer = std::move(outcome); });
    executor.runUntil([&] { return answer.has_value(); });

    // Two layers are unwrapped: the optional says that the send has ended, and the outcome inside
    // says whether a response came.
    if (!*answer) {
        context.err << "brindlet-cli " << kVerb << ": no answer: " << answer->error().cause << '\n';
        return kExitFailed;
    }
    const Response& response = **answer;
    const int status = response.metadata.status;
    if (input->includeHeaders) {
        context.out << statusLine(response) << '\n';
        printHeaders(context.out, response.metadata.headers);
        context.out << '\n';
    } else {
        // Standard output holds the body alone, so that it can be piped on.
        context.err << statusLine(response) << "  " << response.metadata.time_ms << " ms  "
                    << response.metadata.size_bytes << " B\n";
    }
    context.out << response.body;
    context.out.flush();
    // The range is 200 to 299 inclusive. A 304 or 404 still has its body printed, but the status
    // is 1, the same as when no answer came.
    return status >= 200 && status <= 299 ? kExitOk : kExitFailed;
}

} // namespace brindlet::cli
