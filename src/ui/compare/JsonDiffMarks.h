#pragma once

#include "ui/response/JsonLayout.h"
#include "ui/response/TextView.h"

#include <vector>

namespace brindlet {

/// What differs between two drawn JSON documents, side by side.
struct JsonDiffMarks {
    std::vector<TextView::MarkedRange> baseline;
    std::vector<TextView::MarkedRange> compared;
};

/// Compares two documents value by value along their paths (members by name, list items by
/// position): a member or item only the baseline has is marked removed, one only the compared
/// side has added (each as a whole, name included), and a value that differs, or that is a
/// container on one side and not on the other, changed on both sides.
JsonDiffMarks jsonDiffMarks(const JsonLayout& baseline, const JsonLayout& compared);

} // namespace brindlet
