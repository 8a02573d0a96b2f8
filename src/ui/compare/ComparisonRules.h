#pragma once

// How two responses are compared: the verdict on status, headers and body, the header table,
// and the texts the raw diff is computed on. Pure functions, safe to run off the GUI thread.

#include "core/model/Json.h"
#include "core/model/Response.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// Bodies longer than this many characters are compared as text only, never parsed.
inline constexpr std::size_t kLargeBodyChars = 500'000;

/// Lower-case header names, split by how the compared response differs from the baseline.
struct HeaderDifferences {
    std::vector<std::string> added;
    std::vector<std::string> removed;
    std::vector<std::string> changed;
    std::vector<std::string> unchanged;

    bool any() const { return !added.empty() || !removed.empty() || !changed.empty(); }
    bool operator==(const HeaderDifferences&) const = default;
};

struct ComparisonResult {
    bool identical = false;
    bool statusDiffers = false;
    HeaderDifferences headers;
    bool bodyDiffers = false;

    bool operator==(const ComparisonResult&) const = default;
};

ComparisonResult compareResponses(const Response& baseline, const Response& compared);

/// Equal texts, or two JSON objects or lists whose compact forms are equal (member order
/// counts, white space does not); empty against non-empty and bodies past the size limit
/// are equal only as identical texts.
bool bodiesEqual(std::string_view baseline, std::string_view compared);

/// The first character other than white space is "{" and the last "}", or "[" and "]".
bool looksLikeJsonText(std::string_view body);
bool isLargeBody(std::string_view body);

/// The text the raw diff shows: a JSON body within the limit re-written with two-space
/// indentation, anything else unchanged.
std::string rawDiffText(const std::string& body);

/// One row of the headers table.
struct HeaderRow {
    enum class Status { Same, Added, Removed, Changed };

    std::string name;
    /// Empty when the side has no such header (or an empty one).
    std::string baseline;
    std::string compared;
    Status status = Status::Same;

    bool differs() const { return baseline != compared; }
};

/// The baseline's names first, then the compared side's new ones, each in its own order;
/// names are compared without regard to letter case.
std::vector<HeaderRow> headerRows(const Json& baseline, const Json& compared);

} // namespace brindlet
