/*
 * Turns variable maps into name=value text and back, in two dialects whose writers and readers are
 * paired. Both pairs share one quoting and one unescaping helper, and the `full` flag must match
 * between writer and reader: true for the panel dialect, false for the workspace one. The panel
 * reader first unifies line breaks and walks lines by index, because a quoted value may run over
 * several of them; the workspace reader treats each line on its own. The remaining functions
 * recognise such text, merge an import into existing variables, name the export file and pick out
 * names that suggest credentials.
 */
#include "core/formats/EnvFile.h"

#include "core/formats/TextUtil.h"
#include "core/model/Time.h"

#include <algorithm>
#include <array>
#include <vector>

namespace brindlet {
namespace {

// The views point into `text`, so the caller has to keep that text alive while it uses them; the
// panel functions hold the normalised copy in a local for this reason.
std::vector<std::string_view> lines(std::string_view text)
{
    return splitView(text, '\n');
}

// Carriage returns, alone or before a line feed, end a line as a line feed does.
std::string normaliseLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A pair counts as one break: "a\r\nb\rc" becomes "a\nb\nc", with no empty line between a
        // and b.
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Leaves leading white space alone, since the panel reader uses this on continuation lines, whose
// indentation belongs to the value.
std::string_view trimEnd(std::string_view text)
{
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return last == std::string_view::npos ? std::string_view {} : text.substr(0, last + 1);
}

// Decodes escapes in one pass, so an escaped backslash before "n" stays a backslash and an n.
// `full` adds the tab and carriage return escapes of the panel dialect.
std::string decodeEscapes(std::string_view text, bool full)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash at the very end has nothing to escape and is copied like an ordinary
        // character.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[i + 1];
        if (next == '\\' || next == '"')
            out += next;
        else if (next == 'n')
            out += '\n';
        else if (full && next == 't')
            out += '\t';
        else if (full && next == 'r')
            out += '\r';
        else {
            // For an unknown escape only the backslash is written and `i` stays on it, so the next
            // turn copies the following character: \x remains \x, as does \t when `full` is false.
            out += '\\';
            continue;
        }
        ++i;
    }
    return out;
}

// Inverse of `decodeEscapes` for the same `full`. Line feeds are escaped in both dialects, which
// keeps a written value on one line; without `full`, tabs and carriage returns go out raw because
// that reader would not decode them.
std::string quoted(std::string_view value, bool full)
{
    std::string out = "\"";
    for (const char c : value) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += full ? "\\t" : "\t";
            break;
        case '\r':
            out += full ? "\\r" : "\r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

// Compares ASCII ranges directly, so the result does not depend on the locale. Only the detection
// is this strict; the readers accept any name that is not blank.
bool isConventionalName(std::string_view name)
{
    const auto isStart = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (name.empty() || !isStart(name.front()))
        return false;
    for (const char c : name)
        if (!isStart(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

std::string writeEnvText(const TextMap& variables, std::int64_t generatedAtMs)
{
    std::string text = "# Environment variables exported from Brindlet\n# Generated: "
        + isoTimestampUtc(generatedAtMs) + "\n";
    // Each entry brings its own leading line feed, so a blank line follows the header and the text
    // ends without a line break after the last entry.
    for (const auto& [name, value] : variables) {
        if (trim(name).empty())
            continue;
        // Every character the reader trims from an unquoted value puts the value in quotes.
        const bool needsQuotes = value.find_first_of(" \t\n\r\f\v\"'#$\\") != std::string::npos;
        // A backslash forces quotes because the reader decodes escapes in unquoted values too:
        // C:\new is written as "C:\\new", while the bare form would come back with a line feed in
        // it.
        text += "\n" + name + "=" + (needsQuotes ? quoted(value, true) : value);
    }
    return text;
}

TextMap parseEnvText(std::string_view text)
{
    const std::string normalised = normaliseLineBreaks(text);
    const auto all = lines(normalised);
    TextMap variables;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string_view line = all[i];
        const auto trimmed = trim(line);
        if (trimmed.empty() || trimmed.starts_with('#'))
            continue;
        // The first "=" separates name and value, so A=b=c gives A the value b=c.
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto name = trim(line.substr(0, eq));
        if (name.empty())
            continue;
        const auto value = trim(line.substr(eq + 1));
        // An unquoted value is the whole rest of the line: in A=1 # x the value is "1 # x", as "#"
        // starts a comment only at the beginning of a line.
        if (value.empty() || (value.front() != '"' && value.front() != '\'')) {
            variables.set(name, decodeEscapes(value, true));
            continue;
        }
        const char quote = value.front();
        // The size check keeps a lone quote mark from serving as both the opening and the closing
        // one; it opens a value that runs on instead.
        if (value.size() > 1 && value.back() == quote) {
            variables.set(name, decodeEscapes(value.substr(1, value.size() - 2), true));
            continue;
        }
        // A value that opens a quote and does not close it runs on to the line that does; it is
        // kept as written, escapes included.
        std::string collected(value.substr(1));
        bool closed = false;
        // Advances the outer index, so continuation lines are not read again as variables of their
        // own. The lines K="a and b" give K the value a, line feed, b.
        for (++i; i < all.size(); ++i) {
            const auto end = trimEnd(all[i]);
            if (end.ends_with(quote)) {
                collected += "\n";
                collected += end.substr(0, end.size() - 1);
                closed = true;
                break;
            }
            collected += "\n";
            collected += all[i];
        }
        if (closed)
            variables.set(name, std::move(collected));
    }
    return variables;
}

bool looksLikeEnvText(std::string_view text)
{
    const std::string normalised = normaliseLineBreaks(text);
    for (const auto line : lines(normalised)) {
        const auto trimmed = trim(line);
        if (trimmed.empty() || trimmed.starts_with('#'))
            continue;
        const auto eq = trimmed.find('=');
        if (eq == std::string_view::npos || eq == 0)
            continue;
        // One matching line settles it. A line such as "export A=1" does not match, because the
        // name "export A" holds a space.
        if (isConventionalName(trim(trimmed.substr(0, eq))))
            return true;
    }
    return false;
}

// Works on a copy of `existing`. Each imported entry raises exactly one counter, and `updated`
// counts replaced names even when the new value equals the old one.
EnvMerge mergeEnvVariables(const TextMap& existing, const TextMap& imported, bool overwrite)
{
    EnvMerge merge { existing };
    for (const auto& [name, value] : imported) {
        if (!merge.variables.contains(name)) {
            merge.variables.set(name, value);
            ++merge.added;
        } else if (overwrite) {
            merge.variables.set(name, value);
            ++merge.updated;
        } else {
            ++merge.skipped;
        }
    }
    return merge;
}

// Blank runs are replaced before `safeFileName` sees the name, so "My  Env" reaches it as
// "my-env"; the extension is added afterwards.
std::string envFileName(std::string_view environmentName)
{
    return safeFileName(replaceBlankRuns(toLowerAscii(environmentName), '-')) + ".env";
}

std::vector<std::string> sensitiveVariableNames(const TextMap& variables)
{
    // "api_key" and "apikey" hold "key" already.
    static constexpr std::array<std::string_view, 7> kWords { "key", "secret", "token", "password", "auth",
        "credential", "private" };
    std::vector<std::string> names;
    for (const auto& [name, value] : variables) {
        // The words are lower case and are looked for anywhere in the lowered copy, so AUTHOR is
        // listed because it holds "auth". The result keeps the original spelling.
        const std::string lower = toLowerAscii(name);
        if (std::ranges::any_of(kWords, [&](std::string_view word) { return lower.contains(word); }))
            names.push_back(name);
    }
    return names;
}

void exportEnvFile(
    const TextMap& variables, std::string_view fileName, std::int64_t nowMs, TextFileSaver& saver)
{
    saver.downloadTextFile(
        writeEnvText(variables, nowMs), fileName.empty() ? ".env" : fileName, "text/plain");
}

// Unlike the panel writer, this one writes every entry, without leaving out blank names, and uses
// the reduced escapes.
std::string writeWorkspaceEnvText(const Environment& environment, std::int64_t generatedAtMs)
{
    std::string text = "# Brindlet Environment: " + environment.name
        + "\n# Generated: " + isoTimestampUtc(generatedAtMs) + "\n";
    for (const auto& [name, value] : environment.variables) {
        const bool needsQuotes
            = containsUnicodeSpace(value) || value.find_first_of("\"'#$\\") != std::string::npos;
        text += "\n" + name + "=" + (needsQuotes ? quoted(value, false) : value);
    }
    return text;
}

TextMap parseWorkspaceEnvText(std::string_view text)
{
    TextMap variables;
    for (const auto rawLine : lines(text)) {
        const auto line = trim(rawLine);
        if (line.empty() || line.starts_with('#'))
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const auto name = trim(line.substr(0, eq));
        if (name.empty())
            continue;
        auto value = trim(line.substr(eq + 1));
        // A single quote mark passes this test, being its own first and last character, and yields
        // an empty value below; no value runs on to the next line here.
        const bool isQuoted = !value.empty() && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front();
        if (!isQuoted) {
            // Escapes are decoded only inside quotes in this dialect, so an unquoted C:\new stays
            // as it is.
            variables.set(name, std::string(value));
            continue;
        }
        value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string_view {};
        variables.set(name, decodeEscapes(value, false));
    }
    return variables;
}

} // namespace brindlet
