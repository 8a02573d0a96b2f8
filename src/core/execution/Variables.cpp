/*
 * Finds placeholders in text and replaces them with values from a VariableScope, for single
 * strings and for whole requests. One scanner, forEachPlaceholder, feeds both the functions that
 * list names and those that replace them, so they agree on what a placeholder is. valueOf fetches
 * a value, while VariableScope::defines asks the same layers without fetching one. resolveRequest
 * can first list what is unresolved and refuse, then copies the request and resolves the copy
 * member by member. A JSON body takes its own path, because a value landing inside a string
 * literal has to be escaped.
 */
#include "core/execution/Variables.h"

#include "core/execution/BuiltInVariables.h"
#include "core/model/Environment.h"
#include "core/model/Json.h"
#include "core/model/Request.h"

#include <algorithm>
#include <optional>

namespace brindlet {

namespace {

// White space as the scripting language's trim knows it: ASCII spaces and line breaks, the
// no-break and other Unicode spaces, the line and paragraph separators and the byte-order mark.
bool isWhiteSpace(char32_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The code point of the UTF-8 sequence at `pos` and its length; an invalid byte reads as itself.
std::pair<char32_t, std::size_t> decodeAt(std::string_view text, std::size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1 || pos + length > text.size())
        return { lead, 1 };
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
    // The bytes C2 A0 give 0x02, then (0x02 << 6) | 0x20 = 0xA0, the no-break space.
    char32_t c = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        c = (c << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
    return { c, length };
}

// Narrows the view from both ends without copying, so the result points into the caller's text.
// Text of nothing but white space becomes empty.
std::string_view trimWhiteSpace(std::string_view text)
{
    while (!text.empty()) {
        const auto [c, length] = decodeAt(text, 0);
        if (!isWhiteSpace(c))
            break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Decoding only works forwards, so step back over at most three continuation bytes to a
        // possible lead byte. For a trailing E2 80 89 (U+2009) `start` moves from the 89 to the
        // E2.
        std::size_t start = text.size() - 1;
        while (
            start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && text.size() - start < 4)
            --start;
        const auto [c, length] = decodeAt(text, start);
        // The decoded sequence must end exactly where the text ends; otherwise the trailing bytes
        // are not one whole character and stay.
        if (start + length != text.size() || !isWhiteSpace(c))
            break;
        text.remove_suffix(length);
    }
    return text;
}

// `name` is a view into the scanned text, so callers that keep it make a copy. In "a{{ id }}"
// `begin` is 1, `end` is 9 and the name is "id".
struct Placeholder {
    std::size_t begin; // first "{"
    std::size_t end; // one past the last "}"
    std::string_view name; // trimmed
};

// Calls `found` for each placeholder: two opening braces, one or more characters that are not
// braces, two closing braces, found left to right without overlap.
template <typename Found> void forEachPlaceholder(std::string_view text, Found&& found)
{
    std::size_t pos = 0;
    while ((pos = text.find("{{", pos)) != std::string_view::npos) {
        std::size_t nameEnd = pos + 2;
        while (nameEnd < text.size() && text[nameEnd] != '{' && text[nameEnd] != '}')
            ++nameEnd;
        // The length is tested before trimming, so "{{}}" is plain text while "{{ }}" is reported
        // with an empty name. `nameEnd` is at most the size of the text, where substr gives an
        // empty view instead of throwing.
        if (nameEnd > pos + 2 && text.substr(nameEnd, 2) == "}}") {
            found(Placeholder { pos, nameEnd + 2, trimWhiteSpace(text.substr(pos + 2, nameEnd - pos - 2)) });
            pos = nameEnd + 2;
        } else {
            // Moving on by one byte, not two, copes with an extra brace: in "{{{id}}" the try at 0
            // fails and the one at 1 succeeds, leaving the first brace as text.
            ++pos;
        }
    }
}

// The first layer holding the name wins. The pointer is tested, not the string, so a variable with
// an empty value still hides the same name in later layers. Layers are dereferenced unchecked, so
// `collection` must hold no null pointers.
std::optional<std::string> valueOf(std::string_view name, const VariableScope& scope)
{
    if (scope.environment) {
        if (const std::string* value = scope.environment->variables.find(name))
            return *value;
    }
    for (const TextMap* layer : scope.collection) {
        if (const std::string* value = layer->find(name))
            return *value;
    }
    if (scope.builtIns)
        return scope.builtIns->value(name);
    return std::nullopt;
}

void appendUnresolved(std::vector<UnresolvedVariable>& out, std::string_view text,
    const std::string& location, const VariableScope& scope)
{
    forEachPlaceholder(text, [&](const Placeholder& placeholder) {
        if (!scope.defines(placeholder.name))
            out.push_back({ std::string(placeholder.name), location });
    });
}

// Appends `text` as the inside of a JSON string: quotes, backslashes and control characters
// escaped, every other byte as itself.
void appendJsonStringContent(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char ch : text) {
        // Unsigned, because bytes of multi-byte characters are negative where char is signed and
        // would pass the control character test below.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0x0F];
            } else {
                out += ch;
            }
        }
    }
}

// Follows the string state of JSON text byte by byte: true while inside a string literal.
class JsonStringTracker {
public:
    // The state carries over between calls, so text can be fed in pieces; a backslash ending one
    // piece still escapes the first byte of the next.
    void advance(std::string_view text)
    {
        for (const char c : text) {
            if (m_escaped)
                m_escaped = false;
            else if (m_inString && c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = !m_inString;
        }
    }
    bool inString() const { return m_inString; }

private:
    bool m_inString = false;
    bool m_escaped = false;
};

// A JSON body with its defined placeholders replaced and nothing else changed: spacing, member
// order, repeated names and number text stay as typed, which a signed body depends on. A value
// replacing a placeholder inside a string is escaped so the body stays the JSON it was.
std::string resolveJsonBody(std::string_view text, const VariableScope& scope)
{
    std::string out;
    std::size_t copied = 0;
    std::size_t scanned = 0;
    JsonStringTracker tracker;
    forEachPlaceholder(text, [&](const Placeholder& placeholder) {
        // The tracker sees only the typed text between placeholders, since quotes in a name or an
        // inserted value must not flip the string state. This runs before the lookup so that an
        // undefined placeholder is stepped over too; `scanned` then moves on while `copied` stays
        // behind.
        tracker.advance(text.substr(scanned, placeholder.begin - scanned));
        scanned = placeholder.end;
        const std::optional<std::string> value = valueOf(placeholder.name, scope);
        if (!value)
            return;
        if (out.empty())
            out.reserve(text.size());
        out.append(text, copied, placeholder.begin - copied);
        // With x holding a"b, the body {"k":"{{x}}"} becomes {"k":"a\"b"}. Outside a string the
        // value goes in raw, so {"n":{{n}}} with n holding 5 becomes {"n":5}.
        if (tracker.inString())
            appendJsonStringContent(out, *value);
        else
            out += *value;
        copied = placeholder.end;
    });
    // A placeholder is at least five bytes long, so `copied` is above 0 once anything was
    // replaced. Testing `out` would not do: a lone placeholder with an empty value leaves it
    // empty.
    if (copied == 0)
        return std::string(text);
    out.append(text, copied);
    return out;
}

void resolveInPlace(std::string& text, const VariableScope& scope)
{
    if (text.find("{{") != std::string::npos)
        text = resolveText(text, scope);
}

void resolveRows(std::vector<KeyValueRow>& rows, const VariableScope& scope)
{
    for (KeyValueRow& row : rows) {
        resolveInPlace(row.key, scope);
        resolveInPlace(row.value, scope);
    }
}

std::string rowLocation(std::string_view kind, std::size_t index, std::string_view part)
{
    std::string location(kind);
    location += " #";
    location += std::to_string(index + 1);
    location += ' ';
    location += part;
    return location;
}

} // namespace

// Has to cover the same layers as valueOf, or the strict check and the replacement would disagree.
// For built-ins only the name is tested.
bool VariableScope::defines(std::string_view name) const
{
    return (environment && environment->variables.contains(name))
        || std::ranges::any_of(collection, [&](const TextMap* layer) { return layer->contains(name); })
        || (builtIns && BuiltInVariables::isBuiltIn(name));
}

std::vector<std::string> extractPlaceholders(std::string_view text)
{
    std::vector<std::string> names;
    forEachPlaceholder(text, [&](const Placeholder& placeholder) { names.emplace_back(placeholder.name); });
    return names;
}

std::vector<std::string> findUnresolvedNames(std::string_view text, const VariableScope& scope)
{
    std::vector<std::string> names;
    forEachPlaceholder(text, [&](const Placeholder& placeholder) {
        if (!scope.defines(placeholder.name))
            names.emplace_back(placeholder.name);
    });
    return names;
}

std::string resolveText(std::string_view text, const VariableScope& scope)
{
    std::string out;
    std::size_t copied = 0;
    // The scan runs over `text`, never over `out`, so inserted values are not resolved again. Take
    // "a{{x}}b{{y}}" with x as 1 and y undefined: "a" and "1" are appended, `copied` becomes 6, y
    // is passed over, and the tail from 6 completes "a1b{{y}}".
    forEachPlaceholder(text, [&](const Placeholder& placeholder) {
        std::optional<std::string> value = valueOf(placeholder.name, scope);
        if (!value)
            return;
        if (out.empty())
            out.reserve(text.size());
        out.append(text, copied, placeholder.begin - copied);
        out += *value;
        copied = placeholder.end;
    });
    if (copied == 0)
        return std::string(text);
    // For a string view the second argument is a start position, so this adds the rest of the
    // text; for a char pointer the same call would take it as a length.
    out.append(text, copied);
    return out;
}

std::vector<UnresolvedVariable> listUnresolvedVariables(const Request& request, const VariableScope& scope)
{
    std::vector<UnresolvedVariable> out;
    appendUnresolved(out, request.url, "URL", scope);
    const auto rows = [&](const std::vector<KeyValueRow>& list, std::string_view kind) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].key.find("{{") != std::string::npos)
                appendUnresolved(out, list[i].key, rowLocation(kind, i, "key"), scope);
            if (list[i].value.find("{{") != std::string::npos)
                appendUnresolved(out, list[i].value, rowLocation(kind, i, "value"), scope);
        }
    };
    rows(request.headers, "Header");
    rows(request.params, "Query Param");

    const RequestBody& body = request.body;
    if (request.bodyType == "json" && body.json && !body.json->empty())
        appendUnresolved(out, *body.json, "JSON Body", scope);
    else if (request.bodyType == "raw" && body.raw && !body.raw->empty())
        appendUnresolved(out, *body.raw, "Raw Body", scope);

    if (!request.auth)
        return out;
    const AuthConfig& auth = *request.auth;
    if (auth.type == "bearer" && auth.bearerToken && !auth.bearerToken->empty())
        appendUnresolved(out, *auth.bearerToken, "Bearer Token", scope);
    if (auth.type == "basic" && auth.basicAuth) {
        appendUnresolved(out, auth.basicAuth->username, "Basic Auth Username", scope);
        appendUnresolved(out, auth.basicAuth->password, "Basic Auth Password", scope);
    }
    if (auth.type == "oauth2" && auth.oauth2)
        appendUnresolved(out, auth.oauth2->accessToken, "OAuth2 Access Token", scope);
    const auto credentials = [&](const OptionalBox<BasicAuth>& user, const std::string& scheme) {
        if (user) {
            appendUnresolved(out, user->username, scheme + " Username", scope);
            appendUnresolved(out, user->password, scheme + " Password", scope);
        }
    };
    if (auth.type == "digest")
        credentials(auth.digestAuth, "Digest Auth");
    if (auth.type == "ntlm")
        credentials(auth.ntlmAuth, "NTLM Auth");
    if (auth.type == "awsv4" && auth.awsSigV4) {
        const AwsSigV4& aws = *auth.awsSigV4;
        appendUnresolved(out, aws.accessKey, "AWS Access Key", scope);
        appendUnresolved(out, aws.secretKey, "AWS Secret Key", scope);
        appendUnresolved(out, aws.region, "AWS Region", scope);
        appendUnresolved(out, aws.service, "AWS Service", scope);
        appendUnresolved(out, aws.sessionToken, "AWS Session Token", scope);
    }
    // Not tied to `auth.type`: an API key can go along with another scheme. An unset
    // `apiKeyEnabled` counts as off.
    if (auth.apiKeyEnabled.value_or(false) && auth.apiKey) {
        appendUnresolved(out, auth.apiKey->key, "API Key Name", scope);
        appendUnresolved(out, auth.apiKey->value, "API Key Value", scope);
    }
    return out;
}

std::string describeUnresolved(const std::vector<UnresolvedVariable>& entries)
{
    std::string text;
    for (const UnresolvedVariable& entry : entries) {
        if (!text.empty())
            text += ", ";
        text += "{{";
        text += entry.variable;
        text += "}} in ";
        text += entry.location;
    }
    return text;
}

Result<Request> resolveRequest(const Request& request, const VariableScope& scope, bool strict)
{
    // Checks the request as given, before the copy is made. With one placeholder left the message
    // reads: Unresolved environment variables: {{id}} in URL. No environment selected.
    if (strict) {
        const std::vector<UnresolvedVariable> unresolved = listUnresolvedVariables(request, scope);
        if (!unresolved.empty()) {
            std::string message
                = "Unresolved environment variables: " + describeUnresolved(unresolved) + ". ";
            message += scope.environment ? "\"" + scope.environment->name + "\"" : "No environment selected";
            message += '.';
            return std::unexpected(Error::make("unresolved_variables", std::move(message)));
        }
    }
    if (!scope.environment && !scope.builtIns && scope.collection.empty())
        return request;

    Request resolved = request;
    resolveInPlace(resolved.url, scope);
    resolveRows(resolved.headers, scope);
    resolveRows(resolved.params, scope);

    RequestBody& body = resolved.body;
    if (resolved.bodyType == "json" && body.json && !body.json->empty()) {
        body.json = resolveJsonBody(*body.json, scope);
    } else if (resolved.bodyType == "raw" && body.raw && !body.raw->empty()) {
        resolveInPlace(*body.raw, scope);
    }
    if (body.formData) {
        for (FormDataRow& row : *body.formData) {
            resolveInPlace(row.key, scope);
            // The value of a file row is the path to read, so only its key is resolved.
            if (row.type == "text")
                resolveInPlace(row.value, scope);
        }
    }
    if (body.urlencoded)
        resolveRows(*body.urlencoded, scope);

    if (resolved.auth) {
        AuthConfig& auth = *resolved.auth;
        if (auth.type == "bearer" && auth.bearerToken && !auth.bearerToken->empty())
            resolveInPlace(*auth.bearerToken, scope);
        if (auth.type == "basic" && auth.basicAuth) {
            BasicAuth credentials;
            credentials.username = resolveText(auth.basicAuth->username, scope);
            credentials.password = resolveText(auth.basicAuth->password, scope);
            auth.basicAuth = std::move(credentials);
        }
        if (auth.type == "oauth2" && auth.oauth2)
            resolveInPlace(auth.oauth2->accessToken, scope);
        // Points at the credentials of the chosen scheme, so digest and NTLM share one path. It is
        // null for other types, and the box it points at may be empty, hence the two tests below.
        OptionalBox<BasicAuth>* user = auth.type == "digest" ? &auth.digestAuth
            : auth.type == "ntlm"                            ? &auth.ntlmAuth
                                                             : nullptr;
        if (user && *user) {
            resolveInPlace((*user)->username, scope);
            resolveInPlace((*user)->password, scope);
        }
        if (auth.type == "awsv4" && auth.awsSigV4) {
            AwsSigV4& aws = *auth.awsSigV4;
            for (std::string* text :
                { &aws.accessKey, &aws.secretKey, &aws.region, &aws.service, &aws.sessionToken })
                resolveInPlace(*text, scope);
        }
        if (auth.apiKeyEnabled.value_or(false) && auth.apiKey) {
            resolveInPlace(auth.apiKey->key, scope);
            resolveInPlace(auth.apiKey->value, scope);
        }
    }
    return resolved;
}

} // namespace brindlet
