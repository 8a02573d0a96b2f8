#pragma once

// Checks of what users type before it is sent or stored. Each refusal carries the message shown
// to the user.

#include <string>
#include <string_view>

namespace brindlet {

/// The outcome of a check: valid, or refused with a message.
struct Verdict {
    bool valid = true;
    std::string error;

    static Verdict accept() { return {}; }
    static Verdict refuse(std::string message) { return { false, std::move(message) }; }
    bool operator==(const Verdict&) const = default;
};

/// What the URL check lets through besides public addresses.
struct UrlCheckOptions {
    /// Accepts loopback and private addresses, for users testing their own servers. Cloud
    /// metadata endpoints stay refused.
    bool allowPrivateNetworkAddresses = false;
};

/// The check every send from the editor passes on the URL as typed: blocked schemes, the
/// allowed schemes (http, https, ws, wss), cloud metadata endpoints, and unless allowed loopback
/// and private addresses. A URL holding a placeholder is judged only by how it starts.
Verdict checkUrl(std::string_view url, const UrlCheckOptions& options = {});

/// "" when `url` starts with a blocked scheme (javascript:, data:, vbscript:, file:, about:),
/// otherwise `url` unchanged.
std::string sanitizeUrl(std::string_view url);

/// A header users may set: not one the HTTP stack manages, a name of letters, digits and "-",
/// a value without control characters.
Verdict checkHeader(std::string_view name, std::string_view value);

/// A request body of at most `limitMb` mebibytes in UTF-8.
Verdict checkBodySize(std::string_view body, double limitMb = 10);

/// A display name: not blank, at most `maxLength` characters, no control characters.
Verdict checkName(std::string_view name, std::size_t maxLength = 100);

/// True when `text` has the form of an API key.
bool isApiKey(std::string_view text);

/// True when `text` has the form of an e-mail address.
bool isEmail(std::string_view text);

/// True for a letter followed by letters, digits and "_".
bool isEnvVarName(std::string_view text);

/// `text` with the characters that matter to HTML (< > " ' / ` =) written as entities.
std::string escapeHtml(std::string_view text);

/// JSON text re-written compactly, or "{}" when it does not parse.
std::string sanitizeJson(std::string_view text);

} // namespace brindlet
