#pragma once

#include "core/model/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace brindlet {

/// One cookie of the jar, identified there by (`name`, `domain`, `path`). A leading "." of
/// `domain` is ignored when matching; `sameSite` is "Strict", "Lax" or "None".
struct Cookie {
    std::string id;
    std::string name;
    std::string value;
    std::string domain;
    std::string path = "/";
    /// The Expires attribute as received.
    std::optional<std::string> expires;
    bool httpOnly = false;
    bool secure = false;
    std::optional<std::string> sameSite;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    Json extra;

    bool operator==(const Cookie&) const = default;
};

void to_json(Json& json, const Cookie& cookie);
void from_json(const Json& json, Cookie& cookie);

} // namespace brindlet
