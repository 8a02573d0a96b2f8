#include "core/formats/CurlParser.h"

#include "core/formats/ShellWords.h"
#include "core/formats/TextUtil.h"
#include "core/model/Base64.h"
#include "core/model/Id.h"
#include "core/url/PercentEncoding.h"
#include "core/url/PrivateHosts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace brindlet {
namespace {

constexpr std::string_view kNotCurl = "Not a valid cURL command. Command must start with \"curl\"";
constexpr std::string_view kNoUrl = "No valid URL found in the cURL command";

// What an option does to the request; `Skip` options are read only to step over their argument.
enum class Action {
    Method,
    Header,
    User,
    Data, // -d, --data, --data-ascii, --data-binary: "@file" names a file
    DataRaw, // --data-raw: "@" is literal
    DataEncoded, // --data-urlencode
    JsonData,
    Form,
    FormString,
    Get,
    Url,
    UrlQuery,
    UserAgent,
    Cookie,
    Referer,
    Head,
    Insecure,
    Location,
    MaxTime,
    MaxRedirs,
    OAuth2Bearer,
    AuthBasic,
    AuthDigest,
    AuthNtlm,
    AwsSigV4,
    UploadFile,
    Skip,
};

struct OptionSpec {
    std::string_view longName;
    char shortName;
    Action action;
    bool takesArgument;
};

// The options that shape a request, then curl's other options that take an argument, so that an
// unknown option never swallows the URL and a known one never loses its value.
constexpr std::array kOptions {
    OptionSpec { "request", 'X', Action::Method, true },
    OptionSpec { "header", 'H', Action::Header, true },
    OptionSpec { "user", 'u', Action::User, true },
    OptionSpec { "data", 'd', Action::Data, true },
    OptionSpec { "data-ascii", 0, Action::Data, true },
    OptionSpec { "data-binary", 0, Action::Data, true },
    OptionSpec { "data-raw", 0, Action::DataRaw, true },
    OptionSpec { "data-urlencode", 0, Action::DataEncoded, true },
    OptionSpec { "json", 0, Action::JsonData, true },
    OptionSpec { "form", 'F', Action::Form, true },
    OptionSpec { "form-string", 0, Action::FormString, true },
    OptionSpec { "get", 'G', Action::Get, false },
    OptionSpec { "url", 0, Action::Url, true },
    OptionSpec { "url-query", 0, Action::UrlQuery, true },
    OptionSpec { "user-agent", 'A', Action::UserAgent, true },
    OptionSpec { "cookie", 'b', Action::Cookie, true },
    OptionSpec { "referer", 'e', Action::Referer, true },
    OptionSpec { "head", 'I', Action::Head, false },
    OptionSpec { "insecure", 'k', Action::Insecure, false },
    OptionSpec { "location", 'L', Action::Location, false },
    OptionSpec { "max-time", 'm', Action::MaxTime, true },
    OptionSpec { "max-redirs", 0, Action::MaxRedirs, true },
    OptionSpec { "oauth2-bearer", 0, Action::OAuth2Bearer, true },
    OptionSpec { "basic", 0, Action::AuthBasic, false },
    OptionSpec { "digest", 0, Action::AuthDigest, false },
    OptionSpec { "ntlm", 0, Action::AuthNtlm, false },
    OptionSpec { "aws-sigv4", 0, Action::AwsSigV4, true },
    OptionSpec { "cookie-jar", 'c', Action::Skip, true },
    OptionSpec { "continue-at", 'C', Action::Skip, true },
    OptionSpec { "dump-header", 'D', Action::Skip, true },
    OptionSpec { "cert", 'E', Action::Skip, true },
    OptionSpec { "config", 'K', Action::Skip, true },
    OptionSpec { "output", 'o', Action::Skip, true },
    OptionSpec { "ftp-port", 'P', Action::Skip, true },
    OptionSpec { "quote", 'Q', Action::Skip, true },
    OptionSpec { "range", 'r', Action::Skip, true },
    OptionSpec { "telnet-option", 't', Action::Skip, true },
    OptionSpec { "upload-file", 'T', Action::UploadFile, true },
    OptionSpec { "proxy-user", 'U', Action::Skip, true },
    OptionSpec { "write-out", 'w', Action::Skip, true },
    OptionSpec { "proxy", 'x', Action::Skip, true },
    OptionSpec { "speed-time", 'y', Action::Skip, true },
    OptionSpec { "speed-limit", 'Y', Action::Skip, true },
    OptionSpec { "time-cond", 'z', Action::Skip, true },
};

constexpr std::string_view kOtherOptionsWithArgument[] = { "abstract-unix-socket", "alt-svc", "cacert",
    "capath", "cert-type", "ciphers", "connect-timeout", "connect-to", "create-file-mode", "crlfile",
    "curves", "delegation", "dns-interface", "dns-ipv4-addr", "dns-ipv6-addr", "dns-servers", "doh-url",
    "egd-file", "engine", "etag-compare", "etag-save", "expect100-timeout", "ftp-account",
    "ftp-alternative-to-user", "ftp-method", "ftp-ssl-ccc-mode", "happy-eyeballs-timeout-ms",
    "haproxy-clientip", "hostpubmd5", "hostpubsha256", "hsts", "interface", "ipfs-gateway", "keepalive-time",
    "key", "key-type", "krb", "libcurl", "limit-rate", "local-port", "login-options", "mail-auth",
    "mail-from", "mail-rcpt", "max-filesize", "netrc-file", "noproxy", "output-dir", "parallel-max", "pass",
    "pinnedpubkey", "preproxy", "proto", "proto-default", "proto-redir", "proxy-cacert", "proxy-capath",
    "proxy-cert", "proxy-cert-type", "proxy-ciphers", "proxy-crlfile", "proxy-header", "proxy-key",
    "proxy-key-type", "proxy-pass", "proxy-pinnedpubkey", "proxy-service-name", "proxy-tls13-ciphers",
    "proxy-tlsauthtype", "proxy-tlspassword", "proxy-tlsuser", "proxy1.0", "pubkey", "random-file", "rate",
    "request-target", "resolve", "retry", "retry-delay", "retry-max-time", "sasl-authzid", "service-name",
    "socks4", "socks4a", "socks5", "socks5-gssapi-service", "socks5-hostname", "stderr", "tftp-blksize",
    "tls-max", "tls13-ciphers", "tlsauthtype", "tlspassword", "tlsuser", "trace", "trace-ascii",
    "unix-socket", "variable" };

constexpr OptionSpec kSkipWithArgument { "", 0, Action::Skip, true };
constexpr OptionSpec kSkipFlag { "", 0, Action::Skip, false };

const OptionSpec& findLong(std::string_view name)
{
    for (const auto& spec : kOptions)
        if (spec.longName == name)
            return spec;
    for (const auto other : kOtherOptionsWithArgument)
        if (other == name)
            return kSkipWithArgument;
    return kSkipFlag;
}

const OptionSpec& findShort(char name)
{
    for (const auto& spec : kOptions)
        if (spec.shortName == name)
            return spec;
    return kSkipFlag;
}

KeyValueRow row(std::string key, std::string value = {})
{
    KeyValueRow row;
    row.key = std::move(key);
    row.value = std::move(value);
    return row;
}

BasicAuth basicAuth(std::string username, std::string password)
{
    BasicAuth auth;
    auth.username = std::move(username);
    auth.password = std::move(password);
    return auth;
}

struct DataPart {
    Action kind;
    std::string text;
};

// Everything the options said, in command order where order matters.
struct CommandOptions {
    std::optional<std::string> method;
    std::optional<std::string> url;
    std::vector<std::string> positional;
    std::vector<KeyValueRow> headers;
    std::vector<std::string> cookies;
    std::optional<std::string> user;
    std::optional<std::string> oauth2Bearer;
    // The scheme of the credentials: the last of --basic, --digest, --ntlm and --aws-sigv4, as
    // curl reads them; the AWS provider string goes with its scheme.
    std::string userScheme = "basic";
    std::string awsProvider;
    std::optional<std::string> uploadFile;
    std::vector<DataPart> data;
    std::vector<std::pair<std::string, bool>> form; // text, and whether it is --form-string
    std::vector<std::string> urlQuery;
    bool get = false;
    bool head = false;
    RequestSettings settings;
    bool hasSettings = false;
};

void apply(CommandOptions& options, Action action, std::string value)
{
    switch (action) {
    case Action::Method:
        options.method = std::move(value);
        break;
    case Action::Header:
        options.headers.push_back(row(std::move(value)));
        break;
    case Action::User:
        options.user = std::move(value);
        break;
    case Action::Data:
    case Action::DataRaw:
    case Action::DataEncoded:
    case Action::JsonData:
        options.data.push_back({ action, std::move(value) });
        break;
    case Action::Form:
        options.form.emplace_back(std::move(value), false);
        break;
    case Action::FormString:
        options.form.emplace_back(std::move(value), true);
        break;
    case Action::Get:
        options.get = true;
        break;
    case Action::Url:
        if (!options.url)
            options.url = std::move(value);
        break;
    case Action::UrlQuery:
        options.urlQuery.push_back(std::move(value));
        break;
    case Action::UserAgent:
        options.headers.push_back(row("User-Agent: " + value));
        break;
    case Action::Referer:
        options.headers.push_back(row("Referer: " + value));
        break;
    case Action::Cookie:
        // Without "=" the argument names a cookie file, which a request cannot carry.
        if (value.find('=') != std::string::npos)
            options.cookies.push_back(std::move(value));
        break;
    case Action::Head:
        options.head = true;
        break;
    case Action::Insecure:
        options.settings.validateSsl = false;
        options.hasSettings = true;
        break;
    case Action::Location:
        options.settings.followRedirects = true;
        options.hasSettings = true;
        break;
    case Action::MaxTime: {
        const auto seconds = parseDecimal(value);
        if (seconds && *seconds >= 0) {
            options.settings.timeout_ms = static_cast<std::int64_t>(std::llround(*seconds * 1000));
            options.hasSettings = true;
        }
        break;
    }
    case Action::MaxRedirs: {
        const auto count = parseDecimal(value);
        if (count && *count >= 0 && *count == std::floor(*count) && *count < 1e6) {
            options.settings.maxRedirects = static_cast<int>(*count);
            options.hasSettings = true;
        }
        break;
    }
    case Action::OAuth2Bearer:
        options.oauth2Bearer = std::move(value);
        break;
    case Action::AuthBasic:
        options.userScheme = "basic";
        break;
    case Action::AuthDigest:
        options.userScheme = "digest";
        break;
    case Action::AuthNtlm:
        options.userScheme = "ntlm";
        break;
    case Action::AwsSigV4:
        options.userScheme = "awsv4";
        options.awsProvider = std::move(value);
        break;
    case Action::UploadFile:
        options.uploadFile = std::move(value);
        break;
    case Action::Skip:
        break;
    }
}

CommandOptions readOptions(const std::vector<std::string>& words)
{
    CommandOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            options.positional.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word[1] == '-') {
            std::string_view name = std::string_view(word).substr(2);
            std::optional<std::string> glued;
            if (const auto eq = name.find('='); eq != std::string_view::npos) {
                glued = std::string(name.substr(eq + 1));
                name = name.substr(0, eq);
            }
            const OptionSpec& spec = findLong(name);
            if (!spec.takesArgument) {
                apply(options, spec.action, {});
            } else if (glued) {
                apply(options, spec.action, std::move(*glued));
            } else if (i + 1 < words.size()) {
                apply(options, spec.action, words[++i]);
            }
            continue;
        }
        // A cluster of short options ("-sSL"); one that takes an argument takes the rest of the
        // word ("-XPOST") or the next word.
        for (std::size_t j = 1; j < word.size(); ++j) {
            const OptionSpec& spec = findShort(word[j]);
            if (!spec.takesArgument) {
                apply(options, spec.action, {});
                continue;
            }
            if (j + 1 < word.size())
                apply(options, spec.action, word.substr(j + 1));
            else if (i + 1 < words.size())
                apply(options, spec.action, words[++i]);
            break;
        }
    }
    return options;
}

bool hasOnlySoundEscapes(std::string_view text)
{
    for (auto at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        if (at + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at + 1]))
            || !std::isxdigit(static_cast<unsigned char>(text[at + 2])))
            return false;
    }
    return true;
}

// A query or body piece "key=value"; a piece whose escapes are broken keeps its text undecoded.
std::optional<KeyValueRow> queryPiece(std::string_view piece, bool plusIsSpace)
{
    if (piece.empty())
        return std::nullopt;
    const auto eq = piece.find('=');
    std::string key(piece.substr(0, eq));
    std::string value(eq == std::string_view::npos ? std::string_view {} : piece.substr(eq + 1));
    if (plusIsSpace) {
        std::replace(key.begin(), key.end(), '+', ' ');
        std::replace(value.begin(), value.end(), '+', ' ');
    }
    auto decodedKey = decodeUriComponent(key);
    auto decodedValue = decodeUriComponent(value);
    if (decodedKey && decodedValue) {
        key = std::move(*decodedKey);
        value = std::move(*decodedValue);
    } else if (hasOnlySoundEscapes(key) && hasOnlySoundEscapes(value)) {
        // Sound escapes of bytes that are not UTF-8 (our export writes such a value so): the bytes.
        key = percentDecode(key);
        value = percentDecode(value);
    }
    if (key.empty())
        return std::nullopt;
    return row(std::move(key), std::move(value));
}

void appendPieces(std::vector<KeyValueRow>& rows, std::string_view text, bool plusIsSpace)
{
    for (const auto piece : splitView(text, '&'))
        if (auto row = queryPiece(piece, plusIsSpace))
            rows.push_back(std::move(*row));
}

// "name=content" of --url-query: the content is the value as meant.
KeyValueRow encodedPiece(std::string_view text)
{
    const auto eq = text.find('=');
    if (eq == std::string_view::npos)
        return row(std::string(text));
    return row(std::string(text.substr(0, eq)), std::string(text.substr(eq + 1)));
}

// One --data-urlencode argument in curl's five forms: "content", "=content", "name=content",
// "@file" and "name@file" (whichever of "=" and "@" comes first decides).
struct EncodedPart {
    std::optional<std::string> name;
    std::string content;
    bool fromFile = false;
};

EncodedPart encodedPart(std::string_view text)
{
    if (text.starts_with('='))
        return { std::nullopt, std::string(text.substr(1)) };
    const auto mark = text.find_first_of("=@");
    if (mark == std::string_view::npos)
        return { std::nullopt, std::string(text) };
    std::optional<std::string> name;
    if (mark > 0)
        name = std::string(text.substr(0, mark));
    return { std::move(name), std::string(text.substr(mark + 1)), text[mark] == '@' };
}

bool hasEncodedFields(const std::vector<DataPart>& data)
{
    return std::any_of(
        data.begin(), data.end(), [](const DataPart& part) { return part.kind == Action::DataEncoded; });
}

// Whether every encoded argument has a name, so that the body is a list of fields; content
// without a name is sent on its own, which only a raw body can hold.
bool encodedPartsAreFields(const std::vector<DataPart>& data)
{
    return std::all_of(data.begin(), data.end(), [](const DataPart& part) {
        return part.kind != Action::DataEncoded || encodedPart(part.text).name.has_value();
    });
}

// The body curl sends for data with encoded arguments: the pieces joined by "&", each encoded
// argument as "name=" and its encoded content, or the encoded content alone.
std::string encodedBodyText(const std::vector<DataPart>& data)
{
    std::string text;
    for (const auto& part : data) {
        if (!text.empty())
            text += '&';
        if (part.kind != Action::DataEncoded) {
            text += part.text;
            continue;
        }
        const EncodedPart encoded = encodedPart(part.text);
        if (encoded.name)
            text += *encoded.name + "=";
        text += percentEncodeAllButUnreserved(encoded.content);
    }
    return text;
}

// Whether every data argument is a list of "name=value" pairs with sound escapes.
bool readsAsFormFields(const std::vector<DataPart>& data)
{
    return std::all_of(data.begin(), data.end(), [](const DataPart& part) {
        if (part.kind == Action::JsonData || (part.kind == Action::Data && part.text.starts_with('@')))
            return false;
        const auto pieces = splitView(part.text, '&');
        return std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
            return piece.find('=') != std::string_view::npos && hasOnlySoundEscapes(piece);
        });
    });
}

std::string bodyTypeForContentType(std::string_view value)
{
    if (value.find("application/json") != std::string_view::npos)
        return "json";
    if (value.find("application/x-www-form-urlencoded") != std::string_view::npos)
        return "x-www-form-urlencoded";
    if (value.find("multipart/form-data") != std::string_view::npos)
        return "form-data";
    return "raw";
}

// The Authorization header schemes a request models as its authentication.
std::optional<AuthConfig> authFromHeader(std::string_view value)
{
    if (startsWithNoCase(value, "bearer ")) {
        AuthConfig auth;
        auth.type = "bearer";
        auth.bearerToken = std::string(trim(value.substr(7)));
        return auth;
    }
    if (startsWithNoCase(value, "basic ")) {
        const std::string token(trim(value.substr(6)));
        AuthConfig auth;
        auth.type = "basic";
        const auto decoded = base64Decode(token);
        if (decoded && decoded->find(':') != std::string::npos) {
            const auto colon = decoded->find(':');
            auth.basicAuth = basicAuth(decoded->substr(0, colon), decoded->substr(colon + 1));
        } else {
            auth.basicAuthMode = "encoded";
            auth.basicAuthToken = token;
        }
        return auth;
    }
    return std::nullopt;
}

// `-F` text: "name=value", "name=@path" or "name=<path", each optionally followed by ";type=…" or
// ";filename=…"; a value in double quotes may hold ";" itself.
FormDataRow formRow(std::string_view text, bool literal)
{
    const auto eq = text.find('=');
    FormDataRow row;
    row.key = std::string(text.substr(0, eq));
    if (eq == std::string_view::npos)
        return row;
    std::string_view rest = text.substr(eq + 1);
    if (literal) {
        row.value = std::string(rest);
        return row;
    }
    const bool isFile = rest.starts_with('@') || rest.starts_with('<');
    if (isFile)
        rest.remove_prefix(1);
    std::string content;
    std::size_t i = 0;
    if (rest.starts_with('"')) {
        for (i = 1; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] == '\\' && i + 1 < rest.size())
                ++i;
            content += rest[i];
        }
        if (i < rest.size())
            ++i;
    } else {
        i = rest.size();
        // Only the parameters curl knows end the content; any other ";" is part of it.
        for (auto semi = rest.find(';'); semi != std::string_view::npos; semi = rest.find(';', semi + 1)) {
            const auto param = rest.substr(semi + 1);
            if (param.starts_with("type=") || param.starts_with("filename=") || param.starts_with("headers=")
                || param.starts_with("encoder=")) {
                i = semi;
                break;
            }
        }
        content = std::string(rest.substr(0, i));
    }
    std::optional<std::string> fileName;
    for (const auto param : splitView(rest.substr(i), ';'))
        if (param.starts_with("filename="))
            fileName = std::string(param.substr(9));
    row.value = std::move(content);
    if (isFile) {
        row.type = "file";
        row.fileName = fileName ? *fileName : std::string(lastPathComponent(row.value));
    }
    return row;
}

// The host and port of the authority of `url` ("user@host:port" at most); the port is empty when none is
// given.
std::pair<std::string_view, std::string_view> hostAndPort(std::string_view url)
{
    std::string_view authority = url.substr(0, url.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos)
            return { authority, {} };
        const std::string_view rest = authority.substr(close + 1);
        return { authority.substr(0, close + 1),
            rest.starts_with(':') ? rest.substr(1) : std::string_view {} };
    }
    const auto colon = authority.rfind(':');
    if (colon == std::string_view::npos)
        return { authority, {} };
    return { authority.substr(0, colon), authority.substr(colon + 1) };
}

// Whether the URL begins with a scheme and "://"; one further on, in a query, does not count.
bool startsWithScheme(std::string_view url)
{
    const auto end = url.find("://");
    if (end == std::string_view::npos || end == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return false;
    return std::ranges::all_of(url.substr(0, end), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// A URL without a scheme gets the one curl users mean: "http://" for their own machine or
// network and for any port but 443, "https://" otherwise.
std::string normaliseUrl(std::string url)
{
    url = std::string(trim(url));
    if (startsWithScheme(url) || url.starts_with("{{"))
        return url;
    const auto [host, port] = hostAndPort(url);
    const bool plain = isLocalOrPrivateHost(host) || (!port.empty() && port != "443");
    return (plain ? "http://" : "https://") + url;
}

// The authentication of credentials given with -u or in the URL, in the scheme the command chose.
// The AWS provider string "aws:amz:<region>:<service>" gives the region and service; AWS reads
// both from the host name when they are left out.
AuthConfig credentialsAuth(BasicAuth credentials, const CommandOptions& options)
{
    AuthConfig auth;
    auth.type = options.userScheme;
    if (auth.type == "digest") {
        auth.digestAuth = std::move(credentials);
    } else if (auth.type == "ntlm") {
        auth.ntlmAuth = std::move(credentials);
    } else if (auth.type == "awsv4") {
        AwsSigV4 aws;
        aws.accessKey = std::move(credentials.username);
        aws.secretKey = std::move(credentials.password);
        const std::vector<std::string_view> parts = splitView(options.awsProvider, ':');
        if (parts.size() > 2)
            aws.region = std::string(parts[2]);
        if (parts.size() > 3)
            aws.service = std::string(parts[3]);
        auth.awsSigV4 = std::move(aws);
    } else {
        auth.basicAuth = std::move(credentials);
    }
    return auth;
}

// Takes "user:password@" out of the URL's authority and answers them decoded; none when the
// URL carries no credentials.
std::optional<BasicAuth> takeUrlCredentials(std::string& url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    const std::size_t start = schemeEnd + 3;
    const std::size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const auto at = std::string_view(url).substr(start, end - start).rfind('@');
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string userinfo = url.substr(start, at);
    url.erase(start, at + 1);
    const auto colon = userinfo.find(':');
    return basicAuth(percentDecode(userinfo.substr(0, colon)),
        colon == std::string::npos ? std::string() : percentDecode(userinfo.substr(colon + 1)));
}

// The URL of an upload: curl adds the file's name when the URL names no file (no path, or one
// that ends in "/").
std::string uploadUrl(std::string url, std::string_view file)
{
    const auto schemeEnd = url.find("://");
    const std::size_t pathStart
        = schemeEnd == std::string::npos ? std::string::npos : url.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos)
        url += '/';
    else if (!url.ends_with('/'))
        return url;
    return url + percentEncodeAllButUnreserved(lastPathComponent(file));
}

Result<Request> requestFromWords(const std::vector<std::string>& words)
{
    CommandOptions options = readOptions(words);
    std::optional<std::string> url = options.url;
    if (!url && !options.positional.empty())
        url = options.positional.front();
    if (!url || trim(*url).empty())
        return std::unexpected(Error::make("parse", std::string(kNoUrl)));

    auto id = newId();
    if (!id)
        return std::unexpected(id.error());
    Request request;
    request.id = std::move(*id);
    request.body.json = std::string(RequestBody::kDefaultJson);

    // URL: the fragment is never sent; the query becomes parameter rows. What is left is trimmed
    // once both are gone, or blanks before them would stay until the URL is read again.
    std::string address(trim(*url));
    if (const auto hash = address.find('#'); hash != std::string::npos)
        address.erase(hash);
    if (const auto question = address.find('?'); question != std::string::npos) {
        appendPieces(request.params, std::string_view(address).substr(question + 1), false);
        address.erase(question);
    }
    address = normaliseUrl(std::move(address));
    std::optional<BasicAuth> urlCredentials = takeUrlCredentials(address);
    if (options.uploadFile)
        address = uploadUrl(std::move(address), *options.uploadFile);
    request.url = std::move(address);
    for (const auto& query : options.urlQuery) {
        std::string_view text = query;
        if (text.starts_with('+')) { // already encoded
            appendPieces(request.params, text.substr(1), false);
        } else {
            request.params.push_back(encodedPiece(text));
        }
    }

    // Headers; the Authorization schemes a request models become its authentication.
    for (auto& line : options.headers) {
        std::string_view text = line.key;
        const auto colon = text.find(':');
        KeyValueRow header;
        if (colon == std::string_view::npos) {
            // "Name;" is curl's way to send a header without a value.
            if (!text.ends_with(';'))
                continue;
            header.key = std::string(trim(text.substr(0, text.size() - 1)));
        } else {
            header.key = std::string(trim(text.substr(0, colon)));
            header.value = std::string(trim(text.substr(colon + 1)));
            // "Name:" with nothing after it tells curl to leave that header out.
            if (header.value.empty())
                continue;
        }
        if (header.key.empty())
            continue;
        const std::string lower = toLowerAscii(header.key);
        if (lower == "authorization") {
            if (auto auth = authFromHeader(header.value)) {
                request.auth = std::move(*auth);
                continue;
            }
        }
        if (lower == "content-type")
            request.bodyType = bodyTypeForContentType(header.value);
        request.headers.push_back(std::move(header));
    }
    if (!options.cookies.empty())
        request.headers.push_back(row("Cookie", join(options.cookies, "; ")));
    if (options.oauth2Bearer) {
        AuthConfig auth;
        auth.type = "bearer";
        auth.bearerToken = *options.oauth2Bearer;
        request.auth = std::move(auth);
    }
    if (urlCredentials)
        request.auth = credentialsAuth(std::move(*urlCredentials), options);
    if (options.user) {
        const auto colon = options.user->find(':');
        request.auth = credentialsAuth(basicAuth(options.user->substr(0, colon),
                                           colon == std::string::npos ? "" : options.user->substr(colon + 1)),
            options);
    }
    // A session token travels as a header beside the AWS keys; it belongs with them.
    if (request.auth && request.auth->type == "awsv4") {
        const auto token = std::ranges::find_if(request.headers,
            [](const KeyValueRow& header) { return toLowerAscii(header.key) == "x-amz-security-token"; });
        if (token != request.headers.end()) {
            request.auth->awsSigV4->sessionToken = token->value;
            request.headers.erase(token);
        }
    }

    // Body. Like curl, every data option sends a POST unless -G moves the data into the query.
    // Data sent as form fields by its own content type reads back as the fields it is made of.
    const bool formContentType = request.bodyType == "x-www-form-urlencoded";
    const bool typed = std::ranges::any_of(request.headers,
        [](const KeyValueRow& header) { return toLowerAscii(header.key) == "content-type"; });
    const bool sendsBody = (!options.data.empty() || !options.form.empty()) && !options.get;
    if (options.uploadFile && !sendsBody) {
        request.bodyType = "binary";
        request.body.binaryPath = *options.uploadFile;
    }
    if (options.get) {
        for (const auto& part : options.data) {
            if (part.kind == Action::DataEncoded)
                request.params.push_back(encodedPiece(part.text));
            else
                appendPieces(request.params, part.text, true);
        }
    } else if (!options.form.empty()) {
        request.bodyType = "form-data";
        std::vector<FormDataRow> rows;
        for (const auto& [text, literal] : options.form)
            rows.push_back(formRow(text, literal));
        request.body.formData = std::move(rows);
    } else if (hasEncodedFields(options.data) || (formContentType && readsAsFormFields(options.data))) {
        // A file is read when the request is sent, so its encoded content can only be the whole
        // body: the file alone, under its field name if it has one.
        const auto fromFile = std::ranges::find_if(options.data, [](const DataPart& part) {
            return part.kind == Action::DataEncoded && encodedPart(part.text).fromFile;
        });
        if (fromFile != options.data.end() && options.data.size() > 1)
            return std::unexpected(Error::make("parse",
                "--data-urlencode \"" + fromFile->text
                    + "\" encodes a file's content, which is read only when the request is sent, so it "
                      "cannot be joined with other data; send it in a request of its own"));
        if (fromFile != options.data.end()) {
            EncodedPart encoded = encodedPart(fromFile->text);
            request.bodyType = "binary";
            request.body.binaryPath = std::move(encoded.content);
            request.body.binaryUrlEncoded = encoded.name.value_or("");
        } else if (encodedPartsAreFields(options.data)) {
            std::vector<KeyValueRow> rows;
            for (const auto& part : options.data) {
                if (part.kind == Action::DataEncoded) {
                    EncodedPart encoded = encodedPart(part.text);
                    rows.push_back(row(std::move(*encoded.name), std::move(encoded.content)));
                } else {
                    appendPieces(rows, part.text, true);
                }
            }
            request.bodyType = "x-www-form-urlencoded";
            request.body.urlencoded = std::move(rows);
        } else {
            request.bodyType = "raw";
            request.body.raw = encodedBodyText(options.data);
            if (!typed)
                request.headers.push_back(row("Content-Type", "application/x-www-form-urlencoded"));
        }
    } else if (!options.data.empty()) {
        const DataPart& first = options.data.front();
        const bool oneFile = options.data.size() == 1 && first.text.starts_with('@')
            && (first.kind == Action::Data || first.kind == Action::JsonData);
        if (oneFile) {
            // The file is read when the request is sent, as curl reads it when it runs.
            request.bodyType = "binary";
            request.body.binaryPath = first.text.substr(1);
            if (first.kind == Action::JsonData && !typed)
                request.headers.push_back(row("Content-Type", "application/json"));
        } else {
            const bool allJson = std::all_of(options.data.begin(), options.data.end(),
                [](const DataPart& part) { return part.kind == Action::JsonData; });
            std::string text;
            for (const auto& part : options.data) {
                if (!text.empty() && !allJson)
                    text += '&';
                text += part.text;
            }
            const auto trimmed = trim(text);
            const bool isJsonObject = trimmed.starts_with('{') && trimmed.ends_with('}')
                && Json::accept(trimmed.begin(), trimmed.end());
            if (allJson || isJsonObject || request.bodyType == "json") {
                request.bodyType = "json";
                request.body.json = std::move(text);
            } else {
                request.bodyType = "raw";
                request.body.raw = std::move(text);
            }
        }
    }

    if (options.method && !isHttpMethodName(*options.method))
        return std::unexpected(Error::make("parse", "The method " + notAMethodMessage(*options.method)));
    if (options.method)
        request.method = toUpperAscii(*options.method);
    else if (options.head)
        request.method = "HEAD";
    else if (sendsBody)
        request.method = "POST";
    else if (options.uploadFile)
        request.method = "PUT";
    if (options.hasSettings)
        request.settings = options.settings;
    return request;
}

// The message of a command the shell reader could not split.
Error readError(const Error& error)
{
    if (error.code == "no_command")
        return Error::make("parse", std::string(kNotCurl));
    return Error::make("parse", "Not a valid cURL command: a quote is not closed");
}

// Names given so far, compared without letter case; a name given again gets the first free
// " (n)". Each name remembers the last number it handed out, so many commands under one comment
// cost linear time.
class UniqueNames {
public:
    std::string take(const std::string& wanted)
    {
        const std::string lower = toLowerAscii(wanted);
        if (m_taken.insert(lower).second)
            return wanted;
        int& counter = m_lastNumber[lower];
        for (;;) {
            std::string candidate = wanted + " (" + std::to_string(++counter) + ")";
            if (m_taken.insert(toLowerAscii(candidate)).second)
                return candidate;
        }
    }

private:
    std::unordered_set<std::string> m_taken;
    std::unordered_map<std::string, int> m_lastNumber;
};

} // namespace

bool isCurlProgram(std::string_view word)
{
    const std::string lower = toLowerAscii(word);
    return lower == "curl" || lower == "curl.exe";
}

bool isCurlCommand(std::string_view text)
{
    for (const auto line : splitView(text, '\n')) {
        const auto trimmed = trim(line);
        if (trimmed.empty() || trimmed.starts_with('#'))
            continue;
        const auto end = trimmed.find_first_of(" \t");
        return end != std::string_view::npos && isCurlProgram(trimmed.substr(0, end));
    }
    return false;
}

Result<Request> parseCurlCommand(std::string_view text)
{
    auto words = splitShellWords(text);
    if (!words) {
        return std::unexpected(readError(words.error()));
    }
    if (words->size() < 2 || !isCurlProgram(words->front()))
        return std::unexpected(Error::make("parse", std::string(kNotCurl)));
    return requestFromWords(*words);
}

Collection importCurlCommands(std::string_view text, std::vector<std::string>* problems)
{
    Collection collection;
    collection.id = newIdOrThrow();
    collection.name = "cURL Import";
    collection.description = "Imported from cURL commands";
    UniqueNames names;
    for (const ShellCommand& command : splitShellScript(text, isCurlProgram)) {
        const std::string number = std::to_string(command.block);
        auto request = command.error ? Result<Request>(std::unexpected(readError(*command.error)))
                                     : requestFromWords(command.words);
        if (!request) {
            if (problems)
                problems->push_back("Error parsing cURL command " + number + ": " + request.error().message);
            continue;
        }
        RequestItem item;
        item.id = newIdOrThrow();
        item.name = names.take(command.comment.empty() ? "cURL Request " + number : command.comment);
        item.request = std::move(*request);
        collection.items.push_back(CollectionNode { std::move(item) });
    }
    return collection;
}

} // namespace brindlet
