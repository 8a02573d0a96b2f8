/*
 * Converts the options of one send to JSON and back, and holds the rule for which methods carry a
 * body. Writing and reading name the same members, so a field added to one side must be added to
 * the other or it is lost on the way. Headers and parameters are parsed by helpers of their own,
 * whose errors are passed up with the element and member they occurred in.
 */
#include "core/execution/SendOptions.h"

#include "core/model/JsonRecord.h"

#include <algorithm>
#include <iterator>

namespace brindlet {

using json_record::FieldReader;
using json_record::writeOptional;

namespace {

// A text, or "" for null; anything else is refused with the member named.
std::string textOrEmpty(const Json& value, std::string_view member)
{
    if (value.is_null())
        return {};
    if (!value.is_string())
        throw RecordError(
            std::string(member), "expected a string, got " + std::string(json_record::describeType(value)));
    return value.get<std::string>();
}

// A header that is null is left out, unlike a null parameter, which is read as an empty text.
TextMap readHeaders(const Json& json)
{
    if (!json.is_object())
        json_record::throwWrongType(json, "an object");
    TextMap headers;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!it.value().is_null())
            headers.entries.emplace_back(it.key(), textOrEmpty(it.value(), it.key()));
    }
    return headers;
}

// Accepts an object, such as {"q": "x"}, or a list of key and value objects. The list is the form
// written below.
std::vector<std::pair<std::string, std::string>> readParams(const Json& json)
{
    std::vector<std::pair<std::string, std::string>> params;
    if (json.is_object()) {
        for (auto it = json.begin(); it != json.end(); ++it)
            params.emplace_back(it.key(), textOrEmpty(it.value(), it.key()));
        return params;
    }
    if (!json.is_array())
        json_record::throwWrongType(json, "a list or an object");
    for (std::size_t i = 0; i < json.size(); ++i) {
        const Json& pair = json[i];
        try {
            if (!pair.is_object())
                json_record::throwWrongType(pair, "an object");
            // A missing member takes the null default and so reads as "", the same as an explicit
            // null.
            params.emplace_back(textOrEmpty(pair.value("key", Json()), "key"),
                textOrEmpty(pair.value("value", Json()), "value"));
        } catch (const RecordError& e) {
            // Adds the index of the element, so that the message tells which entry of the list is
            // wrong.
            throw e.inElement(i);
        }
    }
    return params;
}

// Used for writing and for reading. A scheme missing here would be written without its name; the
// error text in from_json spells the names out and has to be kept in step.
constexpr std::pair<TransportAuth::Scheme, std::string_view> kSchemeNames[] = {
    { TransportAuth::Scheme::Digest, "digest" },
    { TransportAuth::Scheme::Ntlm, "ntlm" },
    { TransportAuth::Scheme::AwsSigV4, "awsv4" },
};

} // namespace

// The comparison is exact, so "post" counts as a method without a body.
bool methodCarriesBody(std::string_view method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

void to_json(Json& json, const TransportAuth& auth)
{
    json = Json::object();
    for (const auto& [scheme, name] : kSchemeNames) {
        if (scheme == auth.scheme)
            json["scheme"] = name;
    }
    json["user"] = auth.user;
    json["password"] = auth.password;
    if (!auth.awsScope.empty())
        json["awsScope"] = auth.awsScope;
}

void from_json(const Json& json, TransportAuth& auth)
{
    FieldReader read(json);
    std::string scheme;
    read("scheme", scheme);
    // The name is looked up before `auth` is changed, so an unknown or empty scheme throws and
    // leaves it untouched.
    const auto known = std::find_if(std::begin(kSchemeNames), std::end(kSchemeNames),
        [&scheme](const auto& entry) { return entry.second == scheme; });
    if (known == std::end(kSchemeNames))
        throw RecordError("scheme", "expected \"digest\", \"ntlm\" or \"awsv4\", got \"" + scheme + "\"");
    auth.scheme = known->first;
    read("user", auth.user);
    read("password", auth.password);
    read("awsScope", auth.awsScope);
}

void to_json(Json& json, const SendOptions& options)
{
    json = Json::object();
    writeOptional(json, "method", options.method);
    json["url"] = options.url;
    json["headers"] = options.headers;
    // Unset parameters write no member, while an empty list writes []. Pairs are written as a list
    // because an object could not hold a repeated key.
    if (options.params) {
        Json params = Json::array();
        for (const auto& [key, value] : *options.params)
            params.push_back({ { "key", key }, { "value", value } });
        json["params"] = std::move(params);
    }
    writeOptional(json, "body", options.body);
    writeOptional(json, "formData", options.formData);
    writeOptional(json, "binaryPath", options.binaryPath);
    writeOptional(json, "binaryUrlEncoded", options.binaryUrlEncoded);
    writeOptional(json, "transportAuth", options.transportAuth);
    writeOptional(json, "timeout_ms", options.timeout_ms);
    writeOptional(json, "followRedirects", options.followRedirects);
    writeOptional(json, "maxRedirects", options.maxRedirects);
    writeOptional(json, "autoEncodeUrl", options.autoEncodeUrl);
    writeOptional(json, "validateSsl", options.validateSsl);
}

void from_json(const Json& json, SendOptions& options)
{
    FieldReader read(json);
    read("method", options.method);
    read("url", options.url);
    read.skip("headers");
    // Missing or null leaves the headers as they were. They are also unchanged when readHeaders
    // throws, since the assignment comes after the whole object has been read.
    if (const auto it = json.find("headers"); it != json.end() && !it->is_null()) {
        try {
            options.headers = readHeaders(*it);
        } catch (const RecordError& e) {
            throw e.inMember("headers");
        }
    }
    read.skip("params");
    // Same handling as for the headers; null leaves the optional as it was and does not make an
    // empty list.
    if (const auto it = json.find("params"); it != json.end() && !it->is_null()) {
        try {
            options.params = readParams(*it);
        } catch (const RecordError& e) {
            throw e.inMember("params");
        }
    }
    read("body", options.body);
    read("formData", options.formData);
    read("binaryPath", options.binaryPath);
    read("binaryUrlEncoded", options.binaryUrlEncoded);
    read("transportAuth", options.transportAuth);
    read("timeout_ms", options.timeout_ms);
    read("followRedirects", options.followRedirects);
    read("maxRedirects", options.maxRedirects);
    read("autoEncodeUrl", options.autoEncodeUrl);
    read("validateSsl", options.validateSsl);
}

} // namespace brindlet
