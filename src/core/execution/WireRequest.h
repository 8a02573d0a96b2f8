#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brindlet {

/// One header as it travels on the wire: name and value, in the order given.
using HeaderPair = std::pair<std::string, std::string>;

/// Authentication the HTTP client carries out itself, because it needs the server's challenge
/// (Digest, NTLM) or the final bytes of the request (AWS Signature v4).
struct TransportAuth {
    enum class Scheme { Digest, Ntlm, AwsSigV4 };

    Scheme scheme = Scheme::Digest;
    std::string user;
    std::string password;
    /// For AwsSigV4 only: "aws:amz:<region>:<service>".
    std::string awsScope;

    bool operator==(const TransportAuth&) const = default;
};

/// A request exactly as the HTTP client puts it on the wire.
struct WireRequest {
    std::string method = "GET";
    /// Absolute, already normalised URL.
    std::string url;
    std::vector<HeaderPair> headers;
    /// Body bytes; empty means no body, unless `bodyFile` names one.
    std::string body;
    /// A file whose bytes are the body, read from disk while they are sent so that a body of
    /// any size costs no memory. Takes the place of `body`.
    std::optional<std::string> bodyFile;
    /// Limit on connecting, uploading and waiting for the response head; the body may take longer.
    std::optional<std::chrono::milliseconds> headTimeout;
    /// Redirects to follow; 0 returns the first response as it is, absent means kDefaultMaxRedirections.
    std::optional<int> maxRedirections;
    std::optional<TransportAuth> auth;
    /// False accepts an invalid or self-signed certificate; the host name is still checked.
    bool verifyPeer = true;

    static constexpr int kDefaultMaxRedirections = 20;
};

} // namespace brindlet
