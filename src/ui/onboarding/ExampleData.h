#pragma once

// The built-in example collection and environment a new user can start from.

#include "core/model/Collection.h"
#include "core/model/Environment.h"

#include <string>
#include <string_view>

namespace brindlet {

class Store;

inline constexpr std::string_view kExampleCollectionId = "example-collection-brindlet";
inline constexpr std::string_view kExampleEnvironmentId = "example-env-brindlet";
inline constexpr std::string_view kFirstExampleItemId = "req-jp-get-posts";

/// "Example Collection": a JSONPlaceholder folder and an HTTPBin folder of ready requests whose
/// URLs start with the environment's `jsonplaceholder_url` and `httpbin_url`.
Collection exampleCollection();
/// "Example Environment" with the two base addresses.
Environment exampleEnvironment(const std::string& jsonPlaceholderUrl, const std::string& httpbinUrl);

/// Adds the example collection (under a free name), adds the environment unless it is there,
/// activates both and loads "Get All Posts" into the draft. Answers the added collection's id.
std::string loadExamples(Store& store, const Environment& environment);

} // namespace brindlet
