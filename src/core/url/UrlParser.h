#pragma once

#include "core/model/Error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

class Url;

/// The URL Standard's basic URL parser, a state machine over the input. Setters run it on an
/// existing URL from a given state; then it changes only what that state covers.
class UrlParser {
public:
    enum class State {
        SchemeStart,
        Scheme,
        NoScheme,
        SpecialRelativeOrAuthority,
        PathOrAuthority,
        Relative,
        RelativeSlash,
        SpecialAuthoritySlashes,
        SpecialAuthorityIgnoreSlashes,
        Authority,
        Host,
        Hostname,
        Port,
        File,
        FileSlash,
        FileHost,
        PathStart,
        Path,
        OpaquePath,
        Query,
        Fragment,
    };

    /// Parses a whole URL text.
    static Result<Url> parse(std::string_view input, const Url* base);
    /// Runs the parser on `url` from `stateOverride`; failures leave what was already applied.
    static void parseInto(Url& url, std::string_view input, State stateOverride);

private:
    UrlParser(Url& url, std::string input, const Url* base, std::optional<State> stateOverride);

    // Answers the error of a failed parse; a return without one means done.
    std::optional<Error> run();
    std::string_view remaining() const;
    void shortenPath();
    void setScheme(std::string scheme);

    Url& m_url;
    std::string m_input;
    const Url* m_base;
    std::optional<State> m_stateOverride;
    State m_state;
    bool m_special; // cached: the scheme is tested at nearly every character
    std::ptrdiff_t m_pointer = 0; // may step back before the start, as the algorithm does
    std::string m_buffer;
    bool m_atSignSeen = false;
    bool m_insideBrackets = false;
    bool m_passwordTokenSeen = false;
};

} // namespace brindlet
