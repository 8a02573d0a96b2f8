/*
 * Turns the options of a send into the request handed to the transport. prepareWireRequest
 * composes the URL, builds the headers, picks one body source and then settles the Content-Type,
 * returning the first error it meets. The headers have to exist before the body is chosen, because
 * a multipart body removes a typed Content-Type and the other bodies respect it. Form files and
 * percent-encoded files are read into memory through the BinaryFileReader, whose Base64 text is
 * decoded here; a plain binary body is passed on as a checked path.
 */
#include "core/execution/WirePreparation.h"

#include "core/execution/MultipartForm.h"
#include "core/execution/SendOptions.h"
#include "core/model/Base64.h"
#include "core/url/PercentEncoding.h"
#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace brindlet {
namespace {

// Headers by which a browser identifies itself; some OAuth and enterprise servers refuse them.
constexpr std::array<std::string_view, 9> kBrowserHeaders = {
    "origin",
    "referer",
    "sec-fetch-dest",
    "sec-fetch-mode",
    "sec-fetch-site",
    "sec-fetch-user",
    "sec-ch-ua",
    "sec-ch-ua-mobile",
    "sec-ch-ua-platform",
};

constexpr std::string_view kDefaultUserAgent = "Brindlet/1.0";
constexpr std::string_view kTextBodyType = "text/plain;charset=UTF-8";
constexpr std::string_view kFormBodyType = "application/x-www-form-urlencoded";

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, so bytes above 0x7F need the
    // unsigned cast.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    // Without this return, text of only white space would make substr throw on a start of npos.
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && lowerCased(a) == lowerCased(b);
}

std::vector<HeaderPair>::iterator findHeader(std::vector<HeaderPair>& headers, std::string_view name)
{
    return std::find_if(
        headers.begin(), headers.end(), [&](const HeaderPair& h) { return sameName(h.first, name); });
}

// Names go out as the user typed them; rows whose names differ only in letter case become one
// header under the first row's spelling.
std::vector<HeaderPair> finalHeaders(const SendOptions& options)
{
    std::vector<HeaderPair> headers;
    for (const auto& [name, rawValue] : options.headers) {
        // Rows without a value are dropped, so an empty User-Agent row still leads to the default
        // one below.
        if (rawValue.empty())
            continue;
        // The table is compared with the lower-cased name, so its entries must be in lower case.
        if (std::find(kBrowserHeaders.begin(), kBrowserHeaders.end(), lowerCased(name))
            != kBrowserHeaders.end())
            continue;
        // A whole pasted header line keeps only its value.
        std::string value = rawValue.starts_with(name + ":")
            ? std::string(trimmed(std::string_view(rawValue).substr(name.size() + 1)))
            : rawValue;
        // An "Accept" row with the value a, followed by an "accept" row with the value b, gives
        // the single header "Accept: a, b".
        const auto same = findHeader(headers, name);
        if (same != headers.end())
            same->second += ", " + value;
        else
            headers.emplace_back(name, std::move(value));
    }
    if (findHeader(headers, "user-agent") == headers.end())
        headers.emplace_back("User-Agent", kDefaultUserAgent);
    return headers;
}

// The type of a body read from a file, from its extension; the user's own header wins.
std::string_view fileContentType(const std::filesystem::path& path)
{
    // The array size must equal the number of rows: spare entries would hold empty views, and a
    // file without an extension would match one and get an empty type.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes = { {
        { ".json", "application/json" },
        { ".xml", "application/xml" },
        { ".txt", "text/plain" },
        { ".csv", "text/csv" },
        { ".html", "text/html" },
        { ".htm", "text/html" },
        { ".yaml", "application/yaml" },
        { ".yml", "application/yaml" },
        { ".png", "image/png" },
        { ".jpg", "image/jpeg" },
        { ".jpeg", "image/jpeg" },
        { ".gif", "image/gif" },
        { ".webp", "image/webp" },
        { ".svg", "image/svg+xml" },
        { ".pdf", "application/pdf" },
        { ".zip", "application/zip" },
    } };
    // The extension keeps its dot, and only the last one counts: "report.tar.ZIP" gives ".zip".
    const std::string extension = lowerCased(path.extension().string());
    for (const auto& [known, type] : kTypes) {
        if (extension == known)
            return type;
    }
    return "application/octet-stream";
}

// A binary body is sent from its file as the transfer goes; here it is only checked, so that a
// missing or unreadable file stops the send before anything reaches the network.
Result<std::string> checkedBodyFile(const std::string& path)
{
    if (path.empty())
        return std::unexpected(Error::make("file_unreadable", "No file is chosen for the binary body"));
    // The error code overload reports failure without throwing. The status is fetched once and
    // used for both tests; it follows symbolic links, so a link to a regular file passes.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        return std::unexpected(
            Error::make("file_unreadable", "The file of the binary body does not exist: " + path));
    if (!std::filesystem::is_regular_file(status))
        return std::unexpected(Error::make("file_unreadable", "The binary body is not a file: " + path));
    return path;
}

// A file's bytes percent-encoded as one form field (the bytes alone for an empty name), read now:
// encoding needs every byte before the first goes out.
Result<std::string> urlEncodedFileBody(
    const std::string& path, const std::string& field, const BinaryFileReader& readFile)
{
    const auto failed = [&] { return Error::make("file_unreadable", "Failed to read file: " + path); };
    // Checked first so that an empty path, a missing file or a directory gets its own message;
    // failures to read or decode share the general one.
    if (auto checked = checkedBodyFile(path); !checked)
        return std::unexpected(checked.error());
    const auto encoded = readFile(path);
    if (!encoded)
        return std::unexpected(failed());
    const auto bytes = base64Decode(*encoded);
    if (!bytes)
        return std::unexpected(failed());
    // Only the bytes are encoded; the field name goes in as given. The field "data" with the bytes
    // "a b" gives "data=a%20b".
    return (field.empty() ? std::string() : field + "=") + percentEncodeAllButUnreserved(*bytes);
}

std::string fileNameOf(const std::string& path)
{
    // A path ending in a separator has no file name, so the part is then called "file".
    const std::string name = std::filesystem::path(path).filename().string();
    return name.empty() ? std::string("file") : name;
}

// The form belongs to the caller, which needs its content type after the body is taken: the
// boundary named there must be the one used in this body. Rows that are disabled or have no key
// are left out, and any type but "file" is sent as text.
Result<std::string> multipartBody(
    const std::vector<FormDataRow>& rows, const BinaryFileReader& readFile, MultipartForm& form)
{
    for (const FormDataRow& row : rows) {
        if (!row.enabled || row.key.empty())
            continue;
        if (row.type != "file") {
            form.addText(row.key, row.value);
            continue;
        }
        // A file row with no file chosen is left out and does not fail the send.
        if (row.value.empty())
            continue;
        const std::string fileName = row.fileName.value_or("");
        const auto failed = [&] {
            return Error::make(
                "file_unreadable", "Failed to read file: " + (fileName.empty() ? row.value : fileName));
        };
        const auto encoded = readFile(row.value);
        if (!encoded)
            return std::unexpected(failed());
        const auto bytes = base64Decode(*encoded);
        if (!bytes)
            return std::unexpected(failed());
        form.addFile(row.key, fileName.empty() ? fileNameOf(row.value) : fileName, *bytes);
    }
    return form.takeBody();
}

} // namespace

Result<std::string> composeUrl(
    std::string_view url, const std::vector<std::pair<std::string, std::string>>& params, bool formEncoded)
{
    auto parsed = parseUrl(url);
    if (!parsed)
        return std::unexpected(parsed.error());
    UrlSearchParams form = parsed->searchParams();
    std::string query = parsed->query().value_or("");
    bool appended = false;
    for (const auto& [key, value] : params) {
        if (key.empty())
            continue;
        // Set only when a row with a key was added; otherwise the parsed query is left alone. For
        // "?a=1" and q holding "x y", form encoding writes the whole query anew as "a=1&q=x+y",
        // while the other way keeps the existing text and adds "q=x%20y".
        appended = true;
        if (formEncoded) {
            form.append(key, value);
        } else {
            if (!query.empty())
                query += '&';
            query += encodeUriComponent(key) + "=" + encodeUriComponent(value);
        }
    }
    if (appended && formEncoded)
        parsed->setSearchParams(form);
    else if (appended)
        parsed->setSearch("?" + query);
    return parsed->href();
}

Result<WireRequest> prepareWireRequest(const SendOptions& options, const BinaryFileReader& readFile)
{
    // Only an explicit false turns form encoding off.
    auto url = composeUrl(options.url,
        options.params.value_or(std::vector<std::pair<std::string, std::string>> {}),
        options.autoEncodeUrl != false);
    if (!url)
        return std::unexpected(url.error());

    WireRequest wire;
    wire.method = options.method.value_or("").empty() ? "GET" : *options.method;
    wire.url = std::move(*url);
    wire.headers = finalHeaders(options);

    std::optional<std::string> bodyType;
    // An unset method goes out as GET and gets no body. Otherwise the first source present wins:
    // form rows, percent-encoded file, plain file, then text.
    if (options.method && methodCarriesBody(*options.method)) {
        if (options.formData && !options.formData->empty()) {
            MultipartForm form;
            auto body = multipartBody(*options.formData, readFile, form);
            if (!body)
                return std::unexpected(body.error());
            wire.body = std::move(*body);
            // A typed Content-Type cannot know the boundary generated for this body, and without
            // it the receiver could not split the parts.
            std::erase_if(
                wire.headers, [](const HeaderPair& h) { return sameName(h.first, "content-type"); });
            bodyType = form.contentType();
        } else if (options.binaryPath && options.binaryUrlEncoded) {
            auto body = urlEncodedFileBody(*options.binaryPath, *options.binaryUrlEncoded, readFile);
            if (!body)
                return std::unexpected(body.error());
            wire.body = std::move(*body);
            if (findHeader(wire.headers, "content-type") == wire.headers.end())
                bodyType = std::string(kFormBodyType);
        } else if (options.binaryPath) {
            auto path = checkedBodyFile(*options.binaryPath);
            if (!path)
                return std::unexpected(path.error());
            wire.bodyFile = std::move(*path);
        } else if (options.body) {
            wire.body = *options.body;
        }
    }
    // Looked up after the multipart branch has removed its header. `bodyType` is set only when no
    // typed Content-Type remains, so the one added below never doubles the user's. An empty text
    // body gets none.
    const bool typed = findHeader(wire.headers, "content-type") != wire.headers.end();
    if (!typed && !bodyType && wire.bodyFile)
        bodyType = std::string(fileContentType(*wire.bodyFile));
    else if (!typed && !bodyType && !wire.body.empty())
        bodyType = std::string(kTextBodyType);
    if (bodyType)
        wire.headers.emplace_back("Content-Type", std::move(*bodyType));

    // An unset, zero or negative timeout leaves the default of WireRequest in place.
    if (options.timeout_ms && *options.timeout_ms > 0)
        wire.headTimeout = std::chrono::milliseconds(*options.timeout_ms);
    // Three cases: true takes the limit from the options, false allows no redirection, and unset
    // keeps the default of WireRequest.
    if (options.followRedirects == true)
        wire.maxRedirections = options.maxRedirects;
    else if (options.followRedirects == false)
        wire.maxRedirections = 0;
    // Certificate checks stay on unless the option is explicitly false.
    wire.verifyPeer = options.validateSsl != false;
    wire.auth = options.transportAuth;
    return wire;
}

} // namespace brindlet
