#include "core/formats/CurlGenerator.h"

#include "core/formats/TextUtil.h"
#include "core/url/PercentEncoding.h"

#include <optional>
#include <vector>

namespace brindlet {
namespace {

struct ShellTraits {
    std::string_view command;
    std::string_view continuation;
    std::string_view indent;
};

ShellTraits traitsOf(CurlShell shell)
{
    switch (shell) {
    case CurlShell::Cmd:
        return { "curl.exe", " ^", "" };
    case CurlShell::PowerShell:
        return { "curl.exe", " `", "" };
    case CurlShell::Unix:
        break;
    }
    return { "curl", " \\", "  " };
}

std::string quoteUnix(std::string_view text)
{
    // A line break inside plain single quotes would split a one-line command, so such a text
    // takes the ANSI-C form, which spells it out and still arrives unchanged.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        std::string out = "$'";
        for (const char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
        return out + "'";
    }
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string quoteCmd(std::string_view text)
{
    // The program's own argument reader treats backslashes before a double quote as escapes, so
    // those are doubled; others stay single.
    std::string out = "\"";
    std::size_t backslashes = 0;
    for (const char c : text) {
        if (c == '\\') {
            ++backslashes;
            out += c;
            continue;
        }
        if (c == '"') {
            out.append(backslashes, '\\');
            out += "\\\"";
        } else if (c == '%') {
            out += "%%";
        } else if (c == '^') {
            out += "^^";
        } else {
            out += c;
        }
        backslashes = 0;
    }
    out.append(backslashes, '\\');
    return out + "\"";
}

std::string quotePowerShell(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '`':
            out += "``";
            break;
        case '"':
            out += "`\"";
            break;
        case '$':
            out += "`$";
            break;
        case '\n':
            out += "`n";
            break;
        case '\r':
            out += "`r";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::optional<std::string> compactJson(std::string_view text)
{
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to)
{
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The body of "-d" for a JSON body: the value as typed, compacted, when it parses. A body that
// holds its line breaks as written escapes is read with them turned back into characters; only a
// body that reads neither way is squeezed as text.
std::string minifiedJson(std::string_view typed)
{
    if (auto compact = compactJson(typed))
        return *compact;
    std::string unescaped = replaceAll(std::string(typed), "\\n", "\n");
    unescaped = replaceAll(std::move(unescaped), "\\t", "\t");
    unescaped = replaceAll(std::move(unescaped), "\\r", "\r");
    if (auto compact = compactJson(unescaped))
        return *compact;

    std::string text = replaceAll(std::string(typed), "\\n", "");
    text = replaceAll(std::move(text), "\\t", "");
    text = replaceAll(std::move(text), "\\r", "");
    std::string squeezed;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            while (i + 1 < text.size() && isJsonSpace(text[i + 1]))
                ++i;
            continue;
        }
        if (isJsonSpace(text[i]) && i + 1 < text.size() && isJsonSpace(text[i + 1])) {
            while (i + 1 < text.size() && isJsonSpace(text[i + 1]))
                ++i;
            squeezed += ' ';
            continue;
        }
        squeezed += text[i];
    }
    return squeezed;
}

std::string encodedPair(std::string_view key, std::string_view value)
{
    return encodeUriComponent(key) + "=" + encodeUriComponent(value);
}

bool isSentHeader(const KeyValueRow& row)
{
    return row.enabled && !trim(row.key).empty();
}

} // namespace

CurlShell detectCurlShell(std::string_view platformName, std::string_view userAgent)
{
    // "darwin" contains "win" too, so the platform must start with it ("win32", "windows").
    if (toLowerAscii(platformName).starts_with("win"))
        return CurlShell::PowerShell;
    if (toLowerAscii(userAgent).find("windows") != std::string::npos)
        return CurlShell::PowerShell;
    return CurlShell::Unix;
}

std::string quoteShellArgument(std::string_view text, CurlShell shell)
{
    switch (shell) {
    case CurlShell::Cmd:
        return quoteCmd(text);
    case CurlShell::PowerShell:
        return quotePowerShell(text);
    case CurlShell::Unix:
        break;
    }
    return quoteUnix(text);
}

Result<std::string> generateCurlCommand(const Request& request, const CurlOptions& options)
{
    if (trim(request.url).empty())
        return std::unexpected(Error::make("invalid_request", "URL is required for generating cURL command"));
    const CurlShell shell = options.shell;
    const auto quote = [shell](std::string_view text) { return quoteShellArgument(text, shell); };
    const AuthConfig auth = effectiveAuth(request);
    const std::optional<ApiKey> apiKey = auth.apiKey && !auth.apiKey->key.empty()
            && !auth.apiKey->value.empty() && (auth.type == "apikey" || auth.apiKeyEnabled.value_or(false))
        ? auth.apiKey
        : std::nullopt;

    std::string url = request.url;
    std::vector<std::string> pairs;
    for (const auto& param : request.params)
        if (param.enabled && !trim(param.key).empty())
            pairs.push_back(encodedPair(param.key, param.value));
    if (apiKey && apiKey->in == "query")
        pairs.push_back(encodedPair(apiKey->key, apiKey->value));
    if (!pairs.empty())
        url += (url.find('?') == std::string::npos ? "?" : "&") + join(pairs, "&");

    const ShellTraits traits = traitsOf(shell);
    std::vector<std::string> elements;
    elements.push_back(std::string(traits.command) + " -X " + request.method);
    elements.push_back(quote(url));

    bool hasContentType = false;
    for (const auto& header : request.headers) {
        if (!isSentHeader(header))
            continue;
        hasContentType = hasContentType || toLowerAscii(trim(header.key)) == "content-type";
        elements.push_back("-H " + quote(header.key + ": " + header.value));
    }

    if (request.method != "GET" && request.method != "HEAD") {
        const RequestBody& body = request.body;
        const std::string& type = request.bodyType;
        if (type == "json") {
            elements.push_back(
                "-d " + quote(minifiedJson(body.json.value_or(std::string(RequestBody::kDefaultJson)))));
            if (!hasContentType)
                elements.push_back("-H " + quote("Content-Type: application/json"));
        } else if (type == "form-data") {
            for (const auto& row : body.formData.value_or(std::vector<FormDataRow> {})) {
                if (!row.enabled)
                    continue;
                elements.push_back("-F " + quote(row.key + (row.type == "file" ? "=@" : "=") + row.value));
            }
        } else if (type == "x-www-form-urlencoded") {
            std::vector<std::string> fields;
            for (const auto& row : body.urlencoded.value_or(std::vector<KeyValueRow> {}))
                if (row.enabled)
                    fields.push_back(encodedPair(row.key, row.value));
            if (!fields.empty()) {
                elements.push_back("-d " + quote(join(fields, "&")));
                if (!hasContentType)
                    elements.push_back("-H " + quote("Content-Type: application/x-www-form-urlencoded"));
            }
        } else if (type == "raw") {
            std::string raw = body.raw.value_or("");
            // cmd cannot carry a line break inside an argument: the break is written as an escape.
            if (shell == CurlShell::Cmd) {
                raw = replaceAll(std::move(raw), "\r", "");
                raw = replaceAll(std::move(raw), "\n", "\\n");
            }
            elements.push_back("-d " + quote(raw));
        } else if (type == "binary") {
            const std::string path = body.binaryPath.value_or("");
            if (!path.empty())
                elements.push_back("--data-binary " + quote("@" + path));
        }
    }

    if (auth.type == "basic") {
        const std::string token = auth.basicAuthToken.value_or("");
        if (auth.basicAuthMode.value_or("credentials") == "encoded" && !token.empty())
            elements.push_back("-H " + quote("Authorization: Basic " + token));
        else if (auth.basicAuth)
            elements.push_back("-u " + quote(auth.basicAuth->username + ":" + auth.basicAuth->password));
    } else if (auth.type == "bearer") {
        const std::string token = auth.bearerToken.value_or("");
        if (!token.empty())
            elements.push_back("-H " + quote("Authorization: Bearer " + token));
    } else if (auth.type == "oauth2") {
        if (auth.oauth2 && !auth.oauth2->accessToken.empty()) {
            const std::string tokenType = auth.oauth2->tokenType.empty() ? "Bearer" : auth.oauth2->tokenType;
            elements.push_back("-H " + quote("Authorization: " + tokenType + " " + auth.oauth2->accessToken));
        }
    }
    if (apiKey && apiKey->in == "header")
        elements.push_back("-H " + quote(apiKey->key + ": " + apiKey->value));

    elements.push_back("--compressed");

    std::string separator = " ";
    if (options.multiLine)
        separator = std::string(traits.continuation) + "\n" + std::string(traits.indent);
    return join(elements, separator);
}

} // namespace brindlet
