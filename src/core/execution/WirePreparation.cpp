#include "core/execution/WirePreparation.h"

#include "core/execution/MultipartForm.h"
#include "core/execution/SendOptions.h"
#include "core/model/Base64.h"
#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace brindlet {
namespace {

// Headers by which a browser identifies itself; some OAuth and enterprise servers refuse them.
constexpr std::array<std::string_view, 9> kBrowserHeaders = {
    "origin",         "referer",           "sec-fetch-dest", "sec-fetch-mode",     "sec-fetch-site",
    "sec-fetch-user", "sec-ch-ua",         "sec-ch-ua-mobile", "sec-ch-ua-platform",
};

constexpr std::string_view kDefaultUserAgent = "Brindlet/1.0";
constexpr std::string_view kTextBodyType = "text/plain;charset=UTF-8";

std::string lowerCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

bool carriesBody(const std::optional<std::string>& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

Result<std::string> finalUrl(const SendOptions& options)
{
    auto url = parseUrl(options.url);
    if (!url)
        return std::unexpected(url.error());
    if (!options.params)
        return url->href();

    const bool raw = options.autoEncodeUrl == false;
    UrlSearchParams encoded = url->searchParams();
    std::string rawQuery = url->query().value_or("");
    bool appended = false;
    for (const auto& [key, value] : *options.params) {
        if (key.empty())
            continue;
        appended = true;
        if (raw)
            rawQuery += (rawQuery.empty() ? "" : "&") + key + "=" + value;
        else
            encoded.append(key, value);
    }
    if (appended && raw)
        url->setSearch("?" + rawQuery);
    else if (appended)
        url->setSearchParams(encoded);
    return url->href();
}

std::vector<HeaderPair> finalHeaders(const SendOptions& options)
{
    std::vector<HeaderPair> headers; // lower-case name, merged value
    for (const auto& [name, rawValue] : options.headers) {
        if (rawValue.empty())
            continue;
        std::string lower = lowerCased(name);
        if (std::find(kBrowserHeaders.begin(), kBrowserHeaders.end(), lower) != kBrowserHeaders.end())
            continue;
        // A whole pasted header line keeps only its value.
        std::string value = rawValue.starts_with(name + ":")
            ? std::string(trimmed(std::string_view(rawValue).substr(name.size() + 1)))
            : rawValue;
        const auto same = std::find_if(headers.begin(), headers.end(), [&](const HeaderPair& h) { return h.first == lower; });
        if (same != headers.end())
            same->second += ", " + value;
        else
            headers.emplace_back(std::move(lower), std::move(value));
    }
    const auto named = [&](std::string_view lower) {
        return std::find_if(headers.begin(), headers.end(), [&](const HeaderPair& h) { return h.first == lower; });
    };
    if (named("user-agent") == headers.end())
        headers.emplace_back("user-agent", kDefaultUserAgent);
    return headers;
}

Result<std::string> multipartBody(const std::vector<FormDataRow>& rows, const BinaryFileReader& readFile,
                                  MultipartForm& form)
{
    for (const FormDataRow& row : rows) {
        if (!row.enabled || row.key.empty())
            continue;
        if (row.type != "file") {
            form.addText(row.key, row.value);
            continue;
        }
        if (row.value.empty())
            continue;
        const std::string fileName = row.fileName.value_or("");
        const auto failed = [&] {
            return Error::make("file_unreadable", "Failed to read file: " + (fileName.empty() ? row.value : fileName));
        };
        const auto encoded = readFile(row.value);
        if (!encoded)
            return std::unexpected(failed());
        const auto bytes = base64Decode(*encoded);
        if (!bytes)
            return std::unexpected(failed());
        form.addFile(row.key, fileName.empty() ? "file" : fileName, *bytes);
    }
    return form.takeBody();
}

} // namespace

Result<WireRequest> prepareWireRequest(const SendOptions& options, const BinaryFileReader& readFile)
{
    auto url = finalUrl(options);
    if (!url)
        return std::unexpected(url.error());

    WireRequest wire;
    wire.method = options.method.value_or("").empty() ? "GET" : *options.method;
    wire.url = std::move(*url);
    wire.headers = finalHeaders(options);

    std::optional<std::string> bodyType;
    if (carriesBody(options.method)) {
        if (options.formData && !options.formData->empty()) {
            MultipartForm form;
            auto body = multipartBody(*options.formData, readFile, form);
            if (!body)
                return std::unexpected(body.error());
            wire.body = std::move(*body);
            std::erase_if(wire.headers, [](const HeaderPair& h) { return h.first == "content-type"; });
            bodyType = form.contentType();
        } else if (options.body) {
            wire.body = *options.body;
        }
    }
    const bool typed = std::any_of(wire.headers.begin(), wire.headers.end(),
                                   [](const HeaderPair& h) { return h.first == "content-type"; });
    if (!wire.body.empty() && !bodyType && !typed)
        bodyType = std::string(kTextBodyType);
    if (bodyType)
        wire.headers.emplace_back("content-type", std::move(*bodyType));

    if (options.timeout_ms && *options.timeout_ms > 0)
        wire.headTimeout = std::chrono::milliseconds(*options.timeout_ms);
    if (options.followRedirects == true)
        wire.maxRedirections = options.maxRedirects;
    else if (options.followRedirects == false)
        wire.maxRedirections = 0;
    wire.verifyPeer = options.validateSsl != false;
    return wire;
}

} // namespace brindlet

