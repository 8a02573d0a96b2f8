#pragma once

// Regular expressions written by users and run on response bodies of any size. PCRE2 with a
// match limit: a pattern that backtracks without end fails with an error instead of hanging or
// overflowing the stack.

#include "core/model/Error.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

class Pattern {
public:
    /// The compiled pattern, or an error that quotes the compiler's reason and offset.
    static Result<Pattern> compile(std::string_view expression);

    /// The first match in `text`: its first group when the pattern has one (an empty text when
    /// that group took no part), else the whole match. Nothing when there is no match; an error
    /// when the search gave up.
    Result<std::optional<std::string>> firstMatch(std::string_view text) const;

    /// The first match in `text` as its whole text followed by each group (empty for a group
    /// that took no part); nothing when there is no match.
    Result<std::optional<std::vector<std::string>>> groups(std::string_view text) const;

    Pattern(Pattern&&) noexcept;
    Pattern& operator=(Pattern&&) noexcept;
    ~Pattern();

private:
    struct Compiled;
    explicit Pattern(std::unique_ptr<Compiled> compiled);
    std::unique_ptr<Compiled> m_compiled;
};

} // namespace brindlet
