/*
 * Wraps PCRE2 behind a movable type. compile builds the code and a match context carrying the
 * limit, groups runs one search with them, and firstMatch reduces its result to a single text. A
 * search that finds nothing is an empty optional; a search that breaks off is an error.
 */
#include "core/checks/Pattern.h"

// Must come before the header, which uses it to map the unsuffixed names to the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace brindlet {

namespace {

// Enough for any sane pattern on a body of many megabytes; a runaway one stops here.
constexpr std::uint32_t kMatchLimit = 10'000'000;

std::string pcreMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

} // namespace

// Owns both PCRE2 objects. The free functions accept null, so a failed compile can drop it half
// filled.
struct Pattern::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    std::uint32_t groupCount = 0;

    ~Compiled()
    {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

Pattern::Pattern(std::unique_ptr<Compiled> compiled)
    : m_compiled(std::move(compiled))
{
}

// Defaulted here, where Compiled is complete, because unique_ptr needs the full type to delete it.
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;
Pattern::~Pattern() = default;

Result<Pattern> Pattern::compile(std::string_view expression)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<Compiled>();
    // UTF mode would refuse bodies that are not UTF-8; MATCH_INVALID_UTF lets them be searched.
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.data()), expression.size(),
        PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr);
    if (!compiled->code) {
        return std::unexpected(Error::make("invalid_pattern",
            "Invalid regular expression at offset " + std::to_string(errorOffset) + ": "
                + pcreMessage(errorCode)));
    }
    pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE); // the interpreter serves when JIT is absent
    pcre2_pattern_info(compiled->code, PCRE2_INFO_CAPTURECOUNT, &compiled->groupCount);
    compiled->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(compiled->context, kMatchLimit);
    return Pattern(std::move(compiled));
}

Result<std::optional<std::vector<std::string>>> Pattern::groups(std::string_view text) const
{
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_compiled->code, nullptr);
    const int found = pcre2_match(m_compiled->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0,
        0, data, m_compiled->context);
    std::optional<std::vector<std::string>> match;
    if (found > 0) {
        const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data);
        // One slot for the whole match plus one per group. For (a)|(b) on "a", found is 2 and the
        // third slot stays empty; on "b", found is 3 and group 1 is unset.
        match.emplace(m_compiled->groupCount + 1);
        for (int group = 0; group < found; ++group) {
            if (offsets[2 * group] != PCRE2_UNSET)
                (*match)[group]
                    = text.substr(offsets[2 * group], offsets[2 * group + 1] - offsets[2 * group]);
        }
    }
    // Freed only after the offsets have been used, and before either return.
    pcre2_match_data_free(data);
    if (found < 0 && found != PCRE2_ERROR_NOMATCH) {
        return std::unexpected(Error::make(
            "pattern_failed", "The regular expression could not be applied: " + pcreMessage(found)));
    }
    return match;
}

Result<std::optional<std::string>> Pattern::firstMatch(std::string_view text) const
{
    Result<std::optional<std::vector<std::string>>> match = groups(text);
    if (!match)
        return std::unexpected(match.error());
    if (!*match)
        return std::optional<std::string>();
    // More than one entry means that the pattern has a group: id=(\d+) on "id=42" gives 42, while
    // id=\d+ gives id=42.
    return std::optional((*match)->size() > 1 ? (**match)[1] : (**match)[0]);
}

} // namespace brindlet
