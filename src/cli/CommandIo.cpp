/*
 * Moves text between commands and the outside world, and words the messages for the user. Reading
 * and writing treat the standard streams and files alike: each returns an error naming the source
 * or target instead of printing it. Printing is left to the report functions, which put the
 * program and verb in front of what they write.
 */
#include "cli/CommandIo.h"

#include "cli/ExitStatus.h"
#include "core/host/FileIo.h"
#include "core/model/Utf8.h"

#include <istream>
#include <iterator>
#include <ostream>

namespace brindlet::cli {

int reportBadInput(CliContext& context, std::string_view verb, const Error& error)
{
    // An empty message would skip the loop and print nothing, so "failed" stands in for it.
    std::string_view rest
        = error.message.empty() ? std::string_view("failed") : std::string_view(error.message);
    while (!rest.empty()) {
        // "a\nb" gives two prefixed lines. A line feed at the very end leaves an empty rest and
        // adds no blank line; without one, substr takes everything up to the end.
        const std::size_t end = rest.find('\n');
        context.err << "brindlet-cli " << verb << ": " << rest.substr(0, end) << '\n';
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return kExitBadInput;
}

void reportWarning(CliContext& context, std::string_view verb, std::string_view message)
{
    context.err << "brindlet-cli " << verb << ": warning: " << message << '\n';
}

Result<std::string> readInputText(CliContext& context, const std::string& path)
{
    const std::string shownName = path == "-" ? std::string("standard input") : "\"" + path + "\"";
    Result<std::string> text;
    if (path == "-") {
        text = std::string(std::istreambuf_iterator<char>(context.in), std::istreambuf_iterator<char>());
        if (context.in.bad())
            return std::unexpected(Error::make("read_failed", "cannot read standard input"));
    } else {
        text = readWholeFile(path);
        if (!text)
            return std::unexpected(
                Error::make("read_failed", "cannot read " + shownName + ": " + text.error().message));
    }
    // Applies to files and standard input alike, so callers receive only valid UTF-8.
    if (!isValidUtf8(*text))
        return std::unexpected(Error::make("invalid_utf8", shownName + " is not UTF-8 text"));
    return text;
}

Result<void> writeOutputText(
    CliContext& context, std::string_view text, const std::optional<std::string>& outPath)
{
    if (!outPath) {
        context.out << text << '\n';
        // The flush has to precede the test: a buffered write may fail only when it is flushed,
        // and the failure would otherwise go unreported. Unlike this branch, the file branch adds
        // no line feed.
        context.out.flush();
        if (!context.out)
            return std::unexpected(Error::make("write_failed", "cannot write to standard output"));
        return {};
    }
    if (auto written = writeFileAtomically(*outPath, text, FileAccess::Default); !written)
        return std::unexpected(
            Error::make("write_failed", "cannot write \"" + *outPath + "\": " + written.error().message));
    return {};
}

} // namespace brindlet::cli
