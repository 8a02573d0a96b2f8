/*
 * Maps each failure kind to its stored name and its hint for the user, and names back to kinds.
 * One table serves all three lookups, so a name and its hint cannot drift apart between functions.
 * The returned views point at string literals and stay valid for the whole run.
 */
#include "core/model/TransportFailure.h"

#include <array>
#include <utility>

namespace brindlet {
namespace {

struct KindText {
    FailureKind kind;
    std::string_view name;
    std::string_view hint;
};

// The size is written out, so a new kind needs a new row and a higher count. Changing a name means
// that entries stored under the old one are no longer recognised.
constexpr std::array<KindText, 9> kKinds = { {
    { FailureKind::Preparation, "preparation",
        "The request could not be built. Check the URL, the headers and the files it names." },
    { FailureKind::Dns, "dns",
        "Check the host name in the URL for typing errors, and that this machine can reach a name server." },
    { FailureKind::Refused, "refused",
        "Nothing is listening at that address and port. Check that the server is running." },
    { FailureKind::Reset, "reset", "The connection was closed before a response arrived." },
    { FailureKind::Tls, "tls",
        "The secure connection failed. The certificate may be invalid or self-signed; SSL verification can "
        "be turned off in the request settings." },
    { FailureKind::Timeout, "timeout",
        "The server took too long to respond. Try increasing the timeout in request settings." },
    { FailureKind::Cancelled, "cancelled", "The request was stopped before a response arrived." },
    { FailureKind::TooManyRedirects, "too_many_redirects",
        "The server kept redirecting. Raise the redirect limit in request settings or check for a redirect "
        "loop." },
    { FailureKind::Network, "network", "The request could not reach the server." },
} };

const KindText& textOf(FailureKind kind)
{
    for (const KindText& text : kKinds) {
        if (text.kind == kind)
            return text;
    }
    // A kind without a row gets the last one, so the general network entry must stay at the end.
    return kKinds.back();
}

} // namespace

std::string_view failureKindName(FailureKind kind)
{
    return textOf(kind).name;
}

std::optional<FailureKind> failureKindNamed(std::string_view name)
{
    for (const KindText& text : kKinds) {
        if (text.name == name)
            return text.kind;
    }
    // Unlike the lookup by kind, an unknown name has no fallback; the caller decides what to do.
    return std::nullopt;
}

std::string_view failureHint(FailureKind kind)
{
    return textOf(kind).hint;
}

} // namespace brindlet
