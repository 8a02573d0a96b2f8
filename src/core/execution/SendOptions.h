#pragma once

#include "core/execution/WireRequest.h"
#include "core/model/Json.h"
#include "core/model/Request.h"
#include "core/model/TextMap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

/// What one send asks of the transport.
struct SendOptions {
    /// "GET" when absent or empty.
    std::optional<std::string> method;
    /// The resolved URL as typed, possibly with its own query.
    std::string url;
    /// Header names keep the user's letter case.
    TextMap headers;
    /// Query parameters to append, in order (a JSON map is read as its pairs).
    std::optional<std::vector<std::pair<std::string, std::string>>> params;
    /// The body of every body type except form-data.
    std::optional<std::string> body;
    /// Present only for a form-data body.
    std::optional<std::vector<FormDataRow>> formData;
    /// Present only for a binary body: the file whose bytes are sent.
    std::optional<std::string> binaryPath;
    /// With `binaryPath`: the file's bytes are sent percent-encoded, under this field name unless "".
    std::optional<std::string> binaryUrlEncoded;
    /// Digest, NTLM or AWS Signature v4 credentials, applied by the transport.
    std::optional<TransportAuth> transportAuth;
    /// 0 or absent: no time-out.
    std::optional<std::int64_t> timeout_ms;
    std::optional<bool> followRedirects;
    std::optional<int> maxRedirects;
    /// Only false selects the raw query mode.
    std::optional<bool> autoEncodeUrl;
    std::optional<bool> validateSsl;

    bool operator==(const SendOptions&) const = default;
};

/// Whether a send with `method` puts a body on the wire: only POST, PUT, PATCH and DELETE do.
bool methodCarriesBody(std::string_view method);

void to_json(Json& json, const TransportAuth& auth);
void from_json(const Json& json, TransportAuth& auth);
void to_json(Json& json, const SendOptions& options);
/// Header values and parameter values that are null count as absent and empty respectively.
void from_json(const Json& json, SendOptions& options);

} // namespace brindlet
