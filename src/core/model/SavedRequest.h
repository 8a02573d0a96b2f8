#pragma once

#include "core/model/Json.h"
#include "core/model/Request.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindlet {

/// An entry of the saved requests; the stored request never carries `sourceInfo`.
struct SavedRequest {
    std::string id;
    std::string name;
    std::string description;
    bool isFavorite = false;
    std::int64_t lastUsed = 0;
    std::int64_t createdAt = 0;
    std::vector<std::string> tags;
    Request request;
    Json extra;

    bool operator==(const SavedRequest&) const = default;
};

void to_json(Json& json, const SavedRequest& saved);
void from_json(const Json& json, SavedRequest& saved);

} // namespace brindlet
