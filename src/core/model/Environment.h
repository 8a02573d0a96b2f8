#pragma once

#include "core/model/Json.h"
#include "core/model/TextMap.h"

#include <string>

namespace brindlet {

/// A named set of variables substituted for `{{name}}` placeholders; `variables` keeps the
/// user's order.
struct Environment {
    std::string id;
    std::string name;
    TextMap variables;
    Json extra;

    bool operator==(const Environment&) const = default;
};

void to_json(Json& json, const Environment& environment);
void from_json(const Json& json, Environment& environment);

} // namespace brindlet
