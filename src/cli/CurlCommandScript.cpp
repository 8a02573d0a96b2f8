/*
 * Writes requests as cURL commands for a chosen shell, either a whole collection as a commented
 * script or one request by name. Both ways go through the same multi-line generator, so a command
 * looks the same in each. The script is built block by block first and gets its header last,
 * because the header states how many requests were written.
 */
#include "cli/CurlCommandScript.h"

#include "cli/NodeLookup.h"
#include "core/formats/CurlScripts.h"
#include "core/formats/TextUtil.h"

namespace brindlet::cli {
namespace {

struct ShellScript {
    std::string_view firstLine;
    std::string_view comment;
};

ShellScript scriptOf(CurlShell shell)
{
    // Unix leaves the switch and uses the return at the end, which also gives the function a
    // result for a value outside the enumeration. PowerShell has no first line, so its script
    // starts with the header comment.
    switch (shell) {
    case CurlShell::Cmd:
        return { "@echo off\n", "REM " };
    case CurlShell::PowerShell:
        return { "", "# " };
    case CurlShell::Unix:
        break;
    }
    return { "#!/bin/bash\n", "# " };
}

std::string commentLine(std::string_view text, CurlShell shell)
{
    // The text is passed through curlScriptCommentText for the same shell before the prefix and
    // line feed are added.
    return std::string(scriptOf(shell).comment) + curlScriptCommentText(text, shell) + "\n";
}

Result<std::string> multiLineCommand(const NamedNode& named, CurlShell shell)
{
    // The node must hold a request. The path is put into the error so that a failure within a
    // whole collection can be traced to its request.
    const Request& request = named.node->requestItem().request;
    auto command = generateCurlCommand(request, { .multiLine = true, .shell = shell });
    if (!command)
        return std::unexpected(
            Error::make("bad_input", "request \"" + named.path + "\": " + command.error().message));
    return command;
}

} // namespace

Result<CurlShell> shellNamed(std::string_view name)
{
    if (name == "unix")
        return CurlShell::Unix;
    if (name == "cmd")
        return CurlShell::Cmd;
    if (name == "powershell")
        return CurlShell::PowerShell;
    return std::unexpected(Error::make("bad_input",
        "unknown shell \"" + std::string(name) + "\" (choose " + std::string(kShellNames) + ")"));
}

Result<CommandScript> curlCommandScript(const Collection& collection, CurlShell shell)
{
    CommandScript script;
    std::string blocks;
    std::size_t written = 0;
    for (const auto& named : namedNodes(collection, false)) {
        // A URL of nothing but whitespace counts as missing. Such a request is recorded and does
        // not stop the export, whereas a generator error below ends it with no script.
        if (trim(named.node->requestItem().request.url).empty()) {
            script.skippedRequests.push_back(named.path);
            continue;
        }
        auto command = multiLineCommand(named, shell);
        if (!command)
            return std::unexpected(command.error());
        // Each block starts with a line feed, which forms the empty line after the header or the
        // previous block.
        blocks += "\n" + commentLine(named.node->name(), shell) + *command + "\n";
        ++written;
    }
    // Also guards the pop_back below, which needs a non-empty string: one written request is
    // enough to fill it.
    if (written == 0)
        return std::unexpected(
            Error::make("bad_input", "collection \"" + collection.name + "\" holds no request with a URL"));
    // Blocks are separated by one empty line and the script has no final line feed.
    blocks.pop_back();
    // The total counts the commands written, not the skipped requests: 5 requests with 2 lacking a
    // URL give "Total requests: 3".
    script.text = std::string(scriptOf(shell).firstLine) + commentLine(collection.name, shell)
        + commentLine("Exported from Brindlet", shell)
        + commentLine("Total requests: " + std::to_string(written), shell) + blocks;
    return script;
}

Result<std::string> curlRequestCommand(const Collection& collection, std::string_view name, CurlShell shell)
{
    // The name is looked up among the same nodes the script walks. A request without a URL is not
    // skipped here but goes to the generator like any other.
    const auto named = findNamedNode(namedNodes(collection, false), name, "request", collection);
    if (!named)
        return std::unexpected(named.error());
    return multiLineCommand(**named, shell);
}

} // namespace brindlet::cli
