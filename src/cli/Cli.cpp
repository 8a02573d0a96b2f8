/*
 * Dispatches a command line to its handler through one static table of verbs, which also supplies
 * all help text. The program-wide words (help and version) are answered first, then the leading
 * one or two words select a verb and the rest are parsed against that verb's options. Help
 * requests are looked for before parsing, and the positional count is checked after it, so a
 * handler runs only with arguments that fit its table entry. Help that was asked for goes to
 * standard output with a success status; usage shown because of a mistake goes to the error stream
 * with the bad-input status.
 */
#include "cli/Cli.h"

#include "cli/CommandIo.h"
#include "cli/ExitStatus.h"
#include "cli/Verb.h"
#include "cli/Verbs.h"

#include <algorithm>
#include <ostream>

namespace brindlet::cli {
namespace {

constexpr OptionSpec kImportOptions[] = {
    { "format", "FORMAT", "auto (detect, the default), curl, postman, openapi or native" },
    { "out", "FILE", "write the collection file here (replaced atomically) instead of to standard output" },
};

constexpr OptionSpec kCurlOptions[] = {
    { "request", "NAME", "only this request: its name, or its folder path such as \"Users/Create user\"" },
    { "shell", "SHELL", "quote for unix (the default), cmd or powershell" },
};

// An empty second field makes a switch. The limits named in the help texts, such as 1 to 100, are
// not enforced by parseArguments, which hands the handler plain strings.
constexpr OptionSpec kRunOptions[] = {
    { "env", "ENV",
        "environment: a Brindlet or Postman environment (JSON) or .env file, or the name of an "
        "environment of the workspace folder" },
    { "collection", "NAME", "with a workspace folder as SOURCE, the collection to run" },
    { "iterations", "N", "run the collection N times, 1 to 100 (default 1)" },
    { "delay", "MS", "pause after each request of a sequential run" },
    { "parallel", "", "start all requests of a pass at once" },
    { "bail", "", "skip the remaining requests after the first failure" },
    { "folder", "NAME", "run only the requests of this folder (its name or path)" },
    { "timeout", "MS", "time-out of each request (default 30000; 0: none)" },
    { "insecure", "", "accept invalid TLS certificates" },
    { "reporter", "NAME", "cli (the default), json or junit" },
    { "out", "FILE", "write the report here; the lines still go to standard output" },
};

// "-i" is not listed although the usage shows it: being no option of this table, it ends the
// options and reaches the handler as the first positional word, with the cURL arguments behind it.
constexpr OptionSpec kSendOptions[] = {
    { "env", "ENV", "resolve placeholders from this environment file" },
    { "curl", "COMMAND", "the whole cURL command as one argument, instead of its arguments" },
};

// Repeated uses of "--env" are all kept by the parser in the order given; Arguments::value would
// return just the last of them, Arguments::all returns the whole list.
constexpr OptionSpec kWorkspaceExportOptions[] = {
    { "env", "ENV", "add this environment file; may be given several times" },
    { "name", "NAME", "the workspace's name (default: the folder's own, or \"Brindlet Workspace\")" },
    { "no-env-values", "", "write the environments' manifest only, no .env files" },
};

constexpr OptionSpec kWorkspaceImportOptions[] = {
    { "collection", "NAME", "write only this collection" },
    { "out", "PATH",
        "the folder for every collection and environment file, or with --collection the file "
        "(default: standard output)" },
};

// The largest std::size_t, so the "too many arguments" test in runVerb can never be true for a
// verb that uses it as its maximum.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// Help lists the verbs in this order. A name holds at most one space, because findVerb compares it
// with one or two words. A verb with required positionals must start its usage with their names,
// one word each and in order, since missingWord cuts its error text out of that string.
constexpr Verb kVerbs[] = {
    { .name = "run",
        .summary = "Send every request of a collection and report the results",
        .usage = "SOURCE [--env ENV] [--collection NAME] [--iterations N] [--delay MS] [--parallel] [--bail] "
                 "[--folder NAME] [--timeout MS] [--insecure] [--reporter cli|json|junit] [--out FILE]",
        .notes = "SOURCE is a collection file (Brindlet, Postman, OpenAPI, cURL commands) or a workspace "
                 "folder. Exits 1 when a request failed: no answer, or a status outside 200-299.",
        .options = kRunOptions,
        .minPositionals = 1,
        .maxPositionals = 1,
        .handler = runCollection },
    { .name = "send",
        .summary = "Send one request written as a cURL command and print the answer",
        .usage = "[--env ENV] [-i] CURL-ARGUMENTS... | send [--env ENV] --curl \"COMMAND\"",
        .notes = "With -i the status line and headers come before the body; without, the status line "
                 "goes to standard error. Exits 1 when no answer came or its status is outside 200-299.",
        .options = kSendOptions,
        .maxPositionals = kAny,
        .passThrough = true,
        .handler = runSend },
    { .name = "import",
        .summary = "Convert cURL commands, a Postman collection, an OpenAPI document or a Brindlet file "
                   "to a Brindlet collection file",
        .usage = "FILE [--format auto|curl|postman|openapi|native] [--out FILE]",
        .notes = "A FILE of \"-\" reads standard input.",
        .options = kImportOptions,
        .minPositionals = 1,
        .maxPositionals = 1,
        .handler = runImport },
    { .name = "curl",
        .summary = "Write the cURL commands of a collection or of one of its requests",
        .usage = "FILE [--request NAME] [--shell unix|cmd|powershell]",
        .notes = "FILE is a collection file in any format import reads.",
        .options = kCurlOptions,
        .minPositionals = 1,
        .maxPositionals = 1,
        .handler = runCurl },
    { .name = "workspace export",
        .summary = "Write collections and environments as a workspace folder",
        .usage = "FOLDER FILE... [--env ENV]... [--name NAME] [--no-env-values]",
        .notes = "FILE is a collection file in any format import reads. A workspace folder already at "
                 "FOLDER is rewritten to hold exactly these collections and environments.",
        .options = kWorkspaceExportOptions,
        .minPositionals = 2,
        .maxPositionals = kAny,
        .handler = runWorkspaceExport },
    { .name = "workspace import",
        .summary = "Write the collections and environments of a workspace folder as Brindlet files",
        .usage = "FOLDER (--collection NAME [--out FILE] | --out FOLDER)",
        .notes = "Environment files hold the values and are made readable by their owner only.",
        .options = kWorkspaceImportOptions,
        .minPositionals = 1,
        .maxPositionals = 1,
        .handler = runWorkspaceImport },
    { .name = "workspace validate",
        .summary = "Check a workspace folder and list what it holds",
        .usage = "FOLDER",
        .notes = "Exits 1 when the folder is not a valid workspace.",
        .options = {},
        .minPositionals = 1,
        .maxPositionals = 1,
        .handler = runWorkspaceValidate },
};

constexpr std::string_view kProgram = "brindlet-cli";

// The verb the command line starts with, and how many words its name took.
std::pair<const Verb*, std::size_t> findVerb(std::span<const std::string> words)
{
    // A two-word name is split at its space and compared with two separate words: "workspace
    // export" matches the words "workspace" and "export", but not a single quoted "workspace
    // export". The caller must pass at least one word, because words.front() is read without a
    // check.
    for (const Verb& verb : kVerbs) {
        const std::string_view name = verb.name;
        const std::size_t space = name.find(' ');
        if (space == std::string_view::npos) {
            if (words.front() == name)
                return { &verb, 1 };
        } else if (words.size() > 1 && words[0] == name.substr(0, space)
            && words[1] == name.substr(space + 1)) {
            return { &verb, 2 };
        }
    }
    return { nullptr, 0 };
}

void printProgramHelp(std::ostream& out)
{
    out << "Usage: " << kProgram << " COMMAND [options]\n\nCommands:\n";
    // The longest name sets the column. "workspace validate" has 18 characters, so "run" is
    // followed by 18 - 3 + 2 = 17 spaces and every summary starts two spaces after the longest
    // name.
    std::size_t width = 0;
    for (const Verb& verb : kVerbs)
        width = std::max(width, verb.name.size());
    for (const Verb& verb : kVerbs)
        out << "  " << verb.name << std::string(width - verb.name.size() + 2, ' ') << verb.summary << '\n';
    out << "\nA FILE of \"-\" reads standard input.\n"
        << "Exit status: 0 success, 1 failed requests (or an invalid workspace folder), 2 bad input.\n"
        << "Run \"" << kProgram << " COMMAND --help\" for the options of a command; \"" << kProgram
        << " --version\" prints the version.\n";
}

void printUsage(std::ostream& out, const Verb& verb)
{
    out << "Usage: " << kProgram << ' ' << verb.name << ' ' << verb.usage << '\n';
}

void printVerbHelp(std::ostream& out, const Verb& verb)
{
    printUsage(out, verb);
    out << '\n' << verb.summary << ".\n";
    if (!verb.notes.empty())
        out << verb.notes << '\n';
    out << "\nOptions:\n";
    std::size_t width = 6; // "--help"
    // The 3 counts the two dashes and the space before the value name: "--format FORMAT" takes 6 +
    // 3 + 6 = 15. A switch is counted one column too wide, which can only widen the gap. The width
    // must not be less than any flag printed below, or the unsigned subtraction there would wrap
    // around.
    for (const OptionSpec& option : verb.options)
        width = std::max(width, option.name.size() + 3 + option.valueName.size());
    for (const OptionSpec& option : verb.options) {
        std::string flag = "--" + std::string(option.name);
        if (!option.valueName.empty())
            flag += " " + std::string(option.valueName);
        out << "  " << flag << std::string(width - flag.size() + 2, ' ') << option.help << '\n';
    }
    out << "  --help" << std::string(width - 6 + 2, ' ') << "show this help\n";
}

// The usage line's name for the positional word at `index`, "FILE" of "FOLDER FILE... [--x]".
std::string missingWord(const Verb& verb, std::size_t index)
{
    // Drops one usage word per index, then the dots that mark a repeatable word. For "workspace
    // export" with one positional given, index 1 strips "FOLDER " and leaves "FILE..." as the next
    // word, which becomes "FILE". The result is meaningful only while the index stays within the
    // leading positional names.
    std::string_view rest = verb.usage;
    for (std::size_t i = 0; i < index && rest.find(' ') != std::string_view::npos; ++i)
        rest.remove_prefix(rest.find(' ') + 1);
    std::string_view word = rest.substr(0, rest.find(' '));
    while (word.ends_with('.'))
        word.remove_suffix(1);
    return std::string(word);
}

// Runs before parseArguments, which would refuse "--help" as an unknown option, and before the
// count check, so help works without the required words. For a verb without pass-through, a help
// word counts anywhere before "--", even where the parser would take it as an option's value.
bool asksForHelp(std::span<const std::string> words, const Verb& verb)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
        if (!verb.passThrough)
            continue;
        // Past the command's own options the words belong to another program.
        const std::string name = word.substr(0, word.find('='));
        const auto option = std::ranges::find_if(
            verb.options, [&](const OptionSpec& spec) { return name == "--" + std::string(spec.name); });
        if (option == verb.options.end())
            return false;
        // Skips the value that follows as its own word, so that it is not mistaken for the first
        // foreign word: "--env dev -h" still finds "-h". In "--env=dev" the name differs from the
        // word, the value is already consumed and nothing is skipped.
        if (!option->valueName.empty() && name == word)
            ++i;
    }
    return false;
}

int runVerb(const Verb& verb, std::span<const std::string> words, CliContext& context)
{
    if (asksForHelp(words, verb)) {
        printVerbHelp(context.out, verb);
        return kExitOk;
    }
    // Parse errors and count errors share this one result, so all of them are reported in the same
    // place below. Each later check first tests that the result still holds arguments, which keeps
    // the earliest error.
    auto arguments = parseArguments(words, verb.options, verb.passThrough);
    // The number of positionals given is also the index of the first missing one, which is what
    // missingWord expects.
    if (arguments && arguments->positionals.size() < verb.minPositionals)
        arguments = std::unexpected(
            Error::make("bad_argument", "missing " + missingWord(verb, arguments->positionals.size())));
    if (arguments && arguments->positionals.size() > verb.maxPositionals)
        arguments = std::unexpected(Error::make("bad_argument", "too many arguments"));
    // The reason comes first and the usage line after it, both on the error stream, so standard
    // output stays free for the command's data.
    if (!arguments) {
        reportBadInput(context, verb.name, arguments.error());
        printUsage(context.err, verb);
        return kExitBadInput;
    }
    return verb.handler(*arguments, context);
}

} // namespace

int runCli(std::span<const std::string> words, CliContext& context)
{
    // Must come before everything below, because words.front() is undefined on an empty span.
    // Giving no command counts as bad input, unlike asking for help.
    if (words.empty()) {
        printProgramHelp(context.err);
        return kExitBadInput;
    }
    const std::string& first = words.front();
    if (first == "--help" || first == "-h") {
        printProgramHelp(context.out);
        return kExitOk;
    }
    if (first == "--version") {
        context.out << kProgram << ' ' << BRINDLET_VERSION << '\n';
        return kExitOk;
    }
    // The size test keeps an empty span from findVerb. "help workspace export" works because both
    // remaining words are passed on; a name that matches no verb falls back to the program's help
    // and still succeeds.
    if (first == "help") {
        const Verb* verb = words.size() > 1 ? findVerb(words.subspan(1)).first : nullptr;
        if (verb)
            printVerbHelp(context.out, *verb);
        else
            printProgramHelp(context.out);
        return kExitOk;
    }
    // nameWords is 1 or 2 when a verb is found, and runVerb gets only the words behind the name.
    // With no match it is 0 and the pointer is null, so the verb must be tested before use.
    const auto [verb, nameWords] = findVerb(words);
    if (!verb) {
        // "workspace" alone, or with a word that is none of its commands.
        const bool group
            = std::ranges::any_of(kVerbs, [&](const Verb& one) { return one.name.starts_with(first + " "); });
        // A group has no entry of its own in the table, so its help request is answered here with
        // the whole command list. Only the word directly after the group name is looked at.
        if (group && words.size() > 1 && (words[1] == "--help" || words[1] == "-h")) {
            printProgramHelp(context.out);
            return kExitOk;
        }
        context.err << kProgram << ": unknown command \"" << first;
        // The second word is named only for a group, where it is part of the command: "workspace
        // foo" is reported in full, while "foo bar" is reported as "foo".
        if (group && words.size() > 1)
            context.err << ' ' << words[1];
        context.err << "\"; run \"" << kProgram << " --help\" for the list\n";
        return kExitBadInput;
    }
    return runVerb(*verb, words.subspan(nameWords), context);
}

} // namespace brindlet::cli
