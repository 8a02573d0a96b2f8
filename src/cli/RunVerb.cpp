/*
 * Sends the requests of a collection and reports how they ended. A plan is made first: option
 * ranges, source, environment, folder choice and unresolved variables are checked before anything
 * is sent, so bad input ends the verb with no request made. The run then goes through an event
 * loop that the verb drives until the final result arrives. Progress callbacks print lines as
 * requests finish, and the final result becomes a report that feeds the summary, the optional
 * document and the exit status.
 */
#include "cli/CollectionInput.h"
#include "cli/CommandIo.h"
#include "cli/EnvironmentInput.h"
#include "cli/ExitStatus.h"
#include "cli/LoopExecutor.h"
#include "cli/NodeLookup.h"
#include "cli/Verbs.h"
#include "cli/WorkspaceInput.h"
#include "core/execution/CollectionRunner.h"
#include "core/execution/CollectionScope.h"
#include "core/execution/HttpClient.h"
#include "core/execution/RequestIndex.h"
#include "core/execution/RunReport.h"
#include "core/execution/SendOptions.h"
#include "core/execution/Variables.h"
#include "core/host/LocalFileSystem.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"

#include <charconv>
#include <filesystem>
#include <ostream>

namespace brindlet::cli {
namespace {

constexpr std::string_view kVerb = "run";

Error badInput(std::string message)
{
    return Error::make("bad_input", std::move(message));
}

// An absent option gives the fallback, which is not checked against the range.
Result<std::int64_t> numberOption(const Arguments& arguments, std::string_view name, std::int64_t fallback,
    std::int64_t lowest, std::int64_t highest)
{
    const auto text = arguments.value(name);
    if (!text)
        return fallback;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be used up: "12x" parses as 12 but stops before the end, and an empty
    // text is a parse error. Both bounds are allowed values, so 100 iterations pass and 101 do
    // not.
    if (error != std::errc {} || end != text->data() + text->size() || value < lowest || value > highest)
        return std::unexpected(badInput("option \"--" + std::string(name) + "\" needs a whole number from "
            + std::to_string(lowest) + " to " + std::to_string(highest) + ", not \"" + *text + "\""));
    return value;
}

// The runner's own notices speak to a desktop user; the command line keeps its summary table and
// passes on only what went wrong outside the requests.
class ErrorNoticePrinter final : public Notifier {
public:
    explicit ErrorNoticePrinter(CliContext& context)
        : m_context(context)
    {
    }

    void notify(Notice notice) override
    {
        if (notice.kind == NoticeKind::Error)
            reportWarning(m_context, kVerb, notice.message);
    }

private:
    CliContext& m_context;
};

// A file, or else the name of an environment of the workspace folder being run.
Result<Environment> loadRunEnvironment(
    CliContext& context, const std::string& name, const WorkspaceImportResult* workspace)
{
    std::error_code error;
    // An existing file wins over a workspace environment of the same name, and "-" goes on to the
    // file reader. The error_code overload keeps a failed check from throwing; it then counts as
    // no such file and the name is looked up.
    if (workspace && name != "-" && !std::filesystem::exists(name, error)) {
        if (const Environment* environment = findEnvironmentNamed(workspace->environments, name))
            return *environment;
        return std::unexpected(badInput("no environment named \"" + name + "\" in workspace \""
            + workspace->workspaceName + "\", nor a file of that name"));
    }
    return readEnvironmentFile(context, name);
}

struct RunPlan {
    RunOptions options;
    std::size_t requestsPerPass = 0;
};

// Fills the run options from the arguments, giving up at the first step that fails. The order
// matters: the collection must be in place before the folder is looked up in it, and the
// environment before variables are checked.
Result<RunPlan> planRun(const Arguments& arguments, CliContext& context)
{
    RunPlan plan;
    RunOptions& options = plan.options;
    const auto iterations = numberOption(arguments, "iterations", 1, 1, 100);
    // Both this and the timeout are in milliseconds, so the upper bounds are one hour and 24
    // hours.
    const auto delay = numberOption(arguments, "delay", 0, 0, 3'600'000);
    const auto timeout = numberOption(arguments, "timeout", options.timeoutMs, 0, 86'400'000);
    // All three are parsed before this check; the first error in this order is the one reported.
    for (const auto* number : { &iterations, &delay, &timeout })
        if (!*number)
            return std::unexpected(number->error());
    options.iterations = static_cast<int>(*iterations);
    options.delayMs = *delay;
    options.timeoutMs = *timeout;
    options.runInParallel = arguments.has("parallel");
    options.stopOnError = arguments.has("bail");

    const std::string& source = arguments.positionals.front();
    std::optional<WorkspaceImportResult> workspace;
    if (isFolder(source)) {
        auto read = readWorkspaceFolder(context, kVerb, source);
        if (!read)
            return std::unexpected(read.error());
        // Kept beyond this block because the environment option may name one of the workspace's
        // environments.
        workspace = std::move(*read);
        auto collection = takeWorkspaceCollection(*workspace, arguments.value("collection"));
        if (!collection)
            return std::unexpected(collection.error());
        options.collection = std::move(*collection);
    } else {
        // Refused rather than ignored, since a single file offers no choice of collection.
        if (arguments.has("collection"))
            return std::unexpected(badInput("--collection picks a collection of a workspace folder, and \""
                + source + "\" is not a folder"));
        const auto text = readInputText(context, source);
        if (!text)
            return std::unexpected(text.error());
        auto loaded = loadCollection(*text, "auto");
        if (!loaded)
            return std::unexpected(loaded.error());
        printSkipped(context.err, kVerb, *loaded);
        options.collection = std::move(loaded->collection);
    }

    if (const auto envName = arguments.value("env")) {
        auto environment = loadRunEnvironment(context, *envName, workspace ? &*workspace : nullptr);
        if (!environment)
            return std::unexpected(environment.error());
        options.environment = std::move(*environment);
    }

    std::string scope = "collection \"" + options.collection.name + "\"";
    if (const auto folderName = arguments.value("folder")) {
        // The match below points into this list, and its nodes point into options.collection, so
        // neither may change while the match is in use.
        const auto folders = namedNodes(options.collection, true);
        const auto folder = findNamedNode(folders, *folderName, "folder", options.collection);
        if (!folder)
            return std::unexpected(folder.error());
        std::vector<std::string> ids;
        for (const RequestItem* item : collectRunRequests((*folder)->node->folder().items))
            ids.push_back(item->id);
        // The choice is kept as ids, so it still holds once the options and their collection are
        // moved into the runner.
        options.selectedRequests = std::move(ids);
        scope = "folder \"" + (*folder)->path + "\"";
    }
    const auto requests = collectRunRequests(options.collection.items, options.selectedRequests);
    if (requests.empty())
        return std::unexpected(badInput(scope + " holds no requests"));
    // Stored now because the report needs it after the options have been moved away.
    plan.requestsPerPass = requests.size();

    // The runner would fail such a request on every pass; the missing value is an input problem.
    // A variable that an earlier request captures counts as defined.
    LoopExecutor clock;
    // The loop above is never run; it is there because the built-in variables take an executor.
    const BuiltInVariables builtIns(clock);
    // A working copy: names added for captures below must not end up in the environment the run
    // uses.
    Environment planned = options.environment.value_or(Environment {});
    const auto layers = variableLayersByItem(options.collection);
    const RequestIndex index(options.collection);
    std::string unresolved;
    for (const RequestItem* item : requests) {
        // The layers come from the same collection as the requests, which is what lets the lookup
        // by id, and the index lookup below, go without a check for a missing entry.
        const VariableScope variables { &planned, &builtIns, layers.at(item->id) };
        if (const auto missing = listUnresolvedVariables(item->request, variables); !missing.empty()) {
            const std::string& folder = index.find(item->id)->folder;
            // Failing requests are gathered one per line, so the user sees them all in one go
            // instead of one per attempt.
            unresolved += (unresolved.empty() ? "" : "\n") + std::string("request \"")
                + (folder.empty() ? item->name : folder + "/" + item->name) + "\": unresolved "
                + describeUnresolved(missing);
        }
        // Captures are added after their own request was checked, so a request cannot supply its
        // own variable. If "Login" captures token, a later request using it passes, but one listed
        // before "Login" is reported as unresolved.
        for (const Capture& capture : item->request.captures.value_or(std::vector<Capture> {})) {
            // An existing variable keeps its value; otherwise an empty one is enough to mark the
            // name as defined.
            if (capture.enabled && !capture.variable.empty() && !planned.variables.contains(capture.variable))
                planned.variables.set(capture.variable, "");
        }
    }
    if (!unresolved.empty())
        return std::unexpected(badInput(std::move(unresolved)));
    return plan;
}

} // namespace

int runCollection(const Arguments& arguments, CliContext& context)
{
    // Checked before planning, so a mistyped reporter fails before the source is read.
    const std::string reporter = arguments.value("reporter").value_or("cli");
    if (reporter != "cli" && reporter != "json" && reporter != "junit")
        return reportBadInput(
            context, kVerb, badInput("unknown reporter \"" + reporter + "\" (choose cli|json|junit)"));
    auto plan = planRun(arguments, context);
    if (!plan)
        return reportBadInput(context, kVerb, plan.error());
    const auto outPath = arguments.value("out");
    // A JSON or JUnit document on standard output must stay a document: the lines go elsewhere.
    const bool liveLines = reporter == "cli" || outPath.has_value();

    // Declared ahead of the store, the sender and the runner that use it, since locals are
    // destroyed in reverse order.
    LoopExecutor executor;
    Store store(executor);
    // Run at the user's own command, so local and private addresses are the user's to reach.
    store.dispatch(ops::ui::SetAllowPrivateNetworkAddresses { true });
    HttpClient client;
    ErrorNoticePrinter notifier(context);
    SendFunction send = transportSender(client, executor, files::readBinaryFile);
    if (arguments.has("insecure")) {
        // Wraps the plain sender, which the lambda takes over before send is assigned again. The
        // options arrive as const, so certificate checking is switched off on a copy for each
        // request.
        send = [inner = std::move(send)](const SendOptions& options, std::function<void(Exchange)> done) {
            SendOptions insecure = options;
            insecure.validateSsl = false;
            return inner(insecure, std::move(done));
        };
    }
    CollectionRunner runner(store, executor, notifier, std::move(send));
    // The runner drops its copy of the collection when the run ends; the rows are made after.
    const Collection collection = plan->options.collection;
    // Built on the local copy, not on the plan, whose options are moved into the runner below.
    const RequestIndex index(collection);

    // Lines are printed as requests finish; what a pass skipped is printed from the final result.
    std::optional<RunResult> final;
    const auto progress = [&](const RunProgress& progress) {
        if (!liveLines || !progress.latest)
            return;
        // Each finished request reports once.
        context.out << resultLine(makeReportRow(index, *progress.latest, progress.iteration), context.colour);
        context.out.flush();
    };
    // Both callbacks capture locals by reference, so this frame has to stay until the final result
    // is in; the loop on the next line sees to that.
    runner.run(std::move(plan->options), progress, [&](const RunResult& result) { final = result; });
    executor.runUntil([&] { return final.has_value(); });

    const RunReport report = makeRunReport(index, *final, plan->requestsPerPass);
    std::string cliText;
    for (const ReportRow& row : report.rows) {
        // The text kept for the document is built without colour, even when the live lines are
        // coloured.
        cliText += resultLine(row, false);
        // Finished requests were printed during the run, so printing just the skipped rows here
        // avoids showing a line twice.
        if (liveLines && row.outcome == "skipped")
            context.out << resultLine(row, context.colour);
    }
    const std::string summary = summaryTable(report);
    cliText += summary;
    if (liveLines)
        context.out << summary;

    // With the cli reporter and no output path, the live lines and summary were already the whole
    // output.
    if (reporter != "cli" || outPath) {
        const std::string document = reporter == "json" ? jsonReport(report)
            : reporter == "junit"                       ? junitReport(report)
                                                        : cliText;
        // A failed write returns here, so status 2 takes precedence over the 1 for failed
        // requests.
        if (auto written = writeOutputText(context, document, outPath); !written)
            return reportBadInput(context, kVerb, written.error());
    }
    // Skipped requests count against success: with 5 rows, none failed and 2 skipped, the message
    // reads "0 of 5 requests failed, 2 skipped" and the status is 1.
    if (report.failed + report.skipped == 0)
        return kExitOk;
    context.err << "brindlet-cli " << kVerb << ": " << report.failed << " of " << report.rows.size()
                << " requests failed"
                << (report.skipped > 0 ? ", " + std::to_string(report.skipped) + " skipped" : "") << '\n';
    return kExitFailed;
}

} // namespace brindlet::cli
