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

constexpr OptionSpec kRunOptions[] = {
    { "env", "ENV", "environment file: Brindlet or Postman environment (JSON), or a .env file" },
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

constexpr Verb kVerbs[] = {
    { "run", "Send every request of a collection and report the results",
        "SOURCE [--env ENV] [--iterations N] [--delay MS] [--parallel] [--bail] [--folder NAME] [--timeout "
        "MS] "
        "[--insecure] [--reporter cli|json|junit] [--out FILE]",
        kRunOptions, 1, runCollection },
    { "import",
        "Convert cURL commands, a Postman collection, an OpenAPI document or a Brindlet file "
        "to a Brindlet collection file",
        "FILE [--format auto|curl|postman|openapi|native] [--out FILE]", kImportOptions, 1, runImport },
    { "curl", "Write the cURL commands of a collection or of one of its requests",
        "FILE [--request NAME] [--shell unix|cmd|powershell]", kCurlOptions, 1, runCurl },
};

constexpr std::string_view kProgram = "brindlet-cli";

const Verb* findVerb(std::string_view name)
{
    const auto found = std::ranges::find(kVerbs, name, &Verb::name);
    return found == std::end(kVerbs) ? nullptr : &*found;
}

void printProgramHelp(std::ostream& out)
{
    out << "Usage: " << kProgram << " COMMAND [options]\n\nCommands:\n";
    std::size_t width = 0;
    for (const Verb& verb : kVerbs)
        width = std::max(width, verb.name.size());
    for (const Verb& verb : kVerbs)
        out << "  " << verb.name << std::string(width - verb.name.size() + 2, ' ') << verb.summary << '\n';
    out << "\nA FILE of \"-\" reads standard input.\n"
        << "Exit status: 0 success, 1 failed requests, 2 bad input.\n"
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
    out << '\n' << verb.summary << ".\n\nOptions:\n";
    std::size_t width = 6; // "--help"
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

bool asksForHelp(std::span<const std::string> words)
{
    for (const std::string& word : words) {
        if (word == "--")
            return false;
        if (word == "--help" || word == "-h")
            return true;
    }
    return false;
}

int runVerb(const Verb& verb, std::span<const std::string> words, CliContext& context)
{
    if (asksForHelp(words)) {
        printVerbHelp(context.out, verb);
        return kExitOk;
    }
    auto arguments = parseArguments(words, verb.options);
    if (arguments && arguments->positionals.size() != verb.positionals)
        arguments = std::unexpected(Error::make("bad_argument",
            arguments->positionals.size() < verb.positionals
                ? "missing " + std::string(verb.usage.substr(0, verb.usage.find(' ')))
                : "too many arguments"));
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
    if (first == "help") {
        const Verb* verb = words.size() > 1 ? findVerb(words[1]) : nullptr;
        if (verb)
            printVerbHelp(context.out, *verb);
        else
            printProgramHelp(context.out);
        return kExitOk;
    }
    const Verb* verb = findVerb(first);
    if (!verb) {
        context.err << kProgram << ": unknown command \"" << first << "\"; run \"" << kProgram
                    << " --help\" for the list\n";
        return kExitBadInput;
    }
    return runVerb(*verb, words.subspan(1), context);
}

} // namespace brindlet::cli
