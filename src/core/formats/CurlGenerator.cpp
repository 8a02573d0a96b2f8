#include "core/formats/CurlGenerator.h"

#include "core/formats/TextUtil.h"
#include "core/url/PercentEncoding.h"

#include <algorithm>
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

// Whether `text[i]` is a double quote after a caret: "^\"" makes the reader take the whole command
// for cmd's, so such a quote is written escaped.
bool quoteAfterCaret(std::string_view text, std::size_t i)
{
    return text[i] == '"' && i > 0 && text[i - 1] == '^';
}

std::string quoteUnix(std::string_view text)
{
    // A line break inside plain single quotes would split a one-line command, so such a text
    // takes the ANSI-C form, which spells it out and still arrives unchanged.
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        std::string out = "$'";
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (quoteAfterCaret(text, i)) {
                out += "\\\"";
                continue;
            }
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
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'')
            out += "'\\''";
        else if (quoteAfterCaret(text, i))
            out += "'\\\"'";
        else
            out += text[i];
    }
    return out + "'";
}

// The program's own argument reader treats backslashes before a double quote as escapes, so
// those are doubled; others stay single.
std::string quoteForArgumentReader(std::string_view text)
{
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
        } else {
            out += c;
        }
        backslashes = 0;
    }
    out.append(backslashes, '\\');
    return out + "\"";
}

// cmd.exe tracks double quotes itself and an escaped quote inside an argument flips that tracking,
// leaving "&" or "|" outside quotes. So every quote and metacharacter is escaped with a caret and
// cmd never enters a quoted part; a line feed is a caret, the break and an empty line. A carriage
// return cannot be carried at all.
Result<std::string> quoteCmd(std::string_view text)
{
    if (text.find('\r') != std::string_view::npos)
        return std::unexpected(Error::make("invalid_request",
            "cmd cannot carry a carriage return inside an argument; use the unix shell or PowerShell"));
    std::string out;
    for (const char c : quoteForArgumentReader(text)) {
        switch (c) {
        case '"':
        case '^':
        case '&':
        case '|':
        case '<':
        case '>':
        case '(':
        case ')':
            out += '^';
            out += c;
            break;
        case '%':
            out += "%%";
            break;
        case '\n':
            out += "^\n\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Besides PowerShell's own escapes, "^", "%" and a backslash before the closing quote get a
// backtick, which PowerShell drops: the command then holds none of the marks of a cmd command,
// so a reader that has to tell the two apart cannot take it for one.
std::string quotePowerShell(std::string_view text)
{
    std::string out = "\"";
    std::size_t trailingBackslashesStart = text.size();
    while (trailingBackslashesStart > 0 && text[trailingBackslashesStart - 1] == '\\')
        --trailingBackslashesStart;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '^' || c == '%' || (c == '\\' && i >= trailingBackslashesStart)) {
            out += '`';
            out += c;
            continue;
        }
        // PowerShell takes the typographic double quotes (U+201C to U+201E) as quotes too.
        if (text.substr(i).starts_with("\xE2\x80") && i + 2 < text.size()
            && (text[i + 2] == '\x9C' || text[i + 2] == '\x9D' || text[i + 2] == '\x9E')) {
            out += '`';
            out += c;
            continue;
        }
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

// A word every shell passes on unchanged without quotes.
bool isPlainWord(std::string_view text)
{
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_' || c == '.';
    });
}

// curl's -F syntax: a path holding a quote or a separator is written in double quotes.
std::string formFilePath(std::string_view path)
{
    if (path.find_first_of("\";,") == std::string_view::npos)
        return std::string(path);
    std::string out = "\"";
    for (const char c : path) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string encodedPair(std::string_view key, std::string_view value)
{
    return encodeUriComponent(key) + "=" + encodeUriComponent(value);
}

bool isSentHeader(const KeyValueRow& row)
{
    return row.enabled && !trim(row.key).empty();
}

// The elements of one command, each an option with its argument quoted for the shell; the first
// argument the shell cannot carry is kept as the command's error.
class CommandWords {
public:
    explicit CommandWords(CurlShell shell)
        : m_shell(shell)
    {
    }

    void add(std::string_view option, std::string_view argument)
    {
        if (auto text = quoted(argument))
            m_elements.push_back(option.empty() ? std::move(*text) : std::string(option) + " " + *text);
    }
    void addWord(std::string_view word) { m_elements.emplace_back(word); }
    // The method shares the program's element, so a multi-line command starts "curl -X GET".
    void addMethod(std::string_view method)
    {
        if (isPlainWord(method))
            m_elements.back() += " -X " + std::string(method);
        else if (auto text = quoted(method))
            m_elements.back() += " -X " + *text;
    }

    Result<std::string> joined(std::string_view separator) const
    {
        if (m_error)
            return std::unexpected(*m_error);
        return join(m_elements, separator);
    }

private:
    std::optional<std::string> quoted(std::string_view argument)
    {
        auto text = quoteShellArgument(argument, m_shell);
        if (text)
            return std::move(*text);
        if (!m_error)
            m_error = text.error();
        return std::nullopt;
    }

    CurlShell m_shell;
    std::vector<std::string> m_elements;
    std::optional<Error> m_error;
};

// The body as stored: nothing is re-spaced, nothing is added, and "--data-raw" keeps a leading "@"
// from naming a file.
void addBody(const Request& request, bool hasContentType, CommandWords& words)
{
    const RequestBody& body = request.body;
    const std::string& type = request.bodyType;
    if (type == "json") {
        words.add("--data-raw", body.json.value_or(std::string(RequestBody::kDefaultJson)));
    } else if (type == "form-data") {
        for (const auto& row : body.formData.value_or(std::vector<FormDataRow> {})) {
            if (!row.enabled)
                continue;
            if (row.type == "file")
                words.add("-F", row.key + "=@" + formFilePath(row.value));
            else
                words.add("--form-string", row.key + "=" + row.value);
        }
    } else if (type == "x-www-form-urlencoded") {
        std::vector<std::string> fields;
        for (const auto& row : body.urlencoded.value_or(std::vector<KeyValueRow> {}))
            if (row.enabled)
                fields.push_back(encodedPair(row.key, row.value));
        if (!fields.empty()) {
            words.add("-d", join(fields, "&"));
            if (!hasContentType)
                words.add("-H", "Content-Type: application/x-www-form-urlencoded");
        }
    } else if (type == "raw") {
        words.add("--data-raw", body.raw.value_or(""));
    } else if (type == "binary") {
        const std::string path = body.binaryPath.value_or("");
        if (!path.empty() && body.binaryUrlEncoded)
            words.add("--data-urlencode", *body.binaryUrlEncoded + "@" + path);
        else if (!path.empty())
            words.add("--data-binary", "@" + path);
    }
}

void addAuth(const AuthConfig& auth, CommandWords& words)
{
    if (auth.type == "basic") {
        const std::string token = auth.basicAuthToken.value_or("");
        if (auth.basicAuthMode.value_or("credentials") == "encoded" && !token.empty())
            words.add("-H", "Authorization: Basic " + token);
        else if (auth.basicAuth)
            words.add("-u", auth.basicAuth->username + ":" + auth.basicAuth->password);
    } else if (auth.type == "bearer") {
        const std::string token = auth.bearerToken.value_or("");
        if (!token.empty())
            words.add("-H", "Authorization: Bearer " + token);
    } else if (auth.type == "oauth2") {
        if (auth.oauth2 && !auth.oauth2->accessToken.empty()) {
            const std::string tokenType = auth.oauth2->tokenType.empty() ? "Bearer" : auth.oauth2->tokenType;
            words.add("-H", "Authorization: " + tokenType + " " + auth.oauth2->accessToken);
        }
    } else if (auth.type == "digest" || auth.type == "ntlm") {
        const OptionalBox<BasicAuth>& user = auth.type == "digest" ? auth.digestAuth : auth.ntlmAuth;
        if (user && !user->username.empty()) {
            words.addWord(auth.type == "digest" ? "--digest" : "--ntlm");
            words.add("-u", user->username + ":" + user->password);
        }
    } else if (auth.type == "awsv4") {
        if (auth.awsSigV4 && !auth.awsSigV4->accessKey.empty()) {
            const AwsSigV4& aws = *auth.awsSigV4;
            words.add("--aws-sigv4", awsSigV4Provider(aws));
            words.add("-u", aws.accessKey + ":" + aws.secretKey);
            if (!aws.sessionToken.empty())
                words.add("-H", "X-Amz-Security-Token: " + aws.sessionToken);
        }
    }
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

std::string quoteUnixShellArgument(std::string_view text)
{
    return quoteUnix(text);
}

Result<std::string> quoteShellArgument(std::string_view text, CurlShell shell)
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
    if (!isHttpMethodName(request.method))
        return std::unexpected(
            Error::make("invalid_request", "The method " + notAMethodMessage(request.method)));
    const AuthConfig auth = effectiveAuth(request);
    const OptionalBox<ApiKey> apiKey = auth.apiKey && !auth.apiKey->key.empty() && !auth.apiKey->value.empty()
            && (auth.type == "apikey" || auth.apiKeyEnabled.value_or(false))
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

    const ShellTraits traits = traitsOf(options.shell);
    CommandWords words(options.shell);
    words.addWord(traits.command);
    words.addMethod(request.method);
    words.add({}, url);

    bool hasContentType = false;
    for (const auto& header : request.headers) {
        if (!isSentHeader(header))
            continue;
        hasContentType = hasContentType || toLowerAscii(trim(header.key)) == "content-type";
        // "Name:" alone tells curl to leave the header out; "Name;" sends it empty.
        words.add("-H", header.value.empty() ? header.key + ";" : header.key + ": " + header.value);
    }
    addBody(request, hasContentType, words);
    addAuth(auth, words);
    if (apiKey && apiKey->in == "header")
        words.add("-H", apiKey->key + ": " + apiKey->value);
    words.addWord("--compressed");

    return words.joined(options.multiLine
            ? std::string(traits.continuation) + "\n" + std::string(traits.indent)
            : std::string(" "));
}

} // namespace brindlet
