#pragma once

// How imported collections and environments enter the store, with the messages that say so.

#include "core/model/Collection.h"
#include "core/model/TextMap.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

class AppCore;
struct CollectionState;

/// The name of the collection called `name` regardless of letter case, if there is one.
std::optional<std::string> clashingCollectionName(const CollectionState& state, std::string_view name);

/// Adds an imported collection, in place of the collection named `replacedName` when given, else
/// under the first free name; makes it the active collection, shows the collections panel and
/// says so. Answers the id it got.
std::string addImportedCollection(
    AppCore& core, Collection collection, const std::optional<std::string>& replacedName);

/// Adds an environment under `name`, or the first free numbered name when it is taken; answers
/// the name it got.
std::string addImportedEnvironment(AppCore& core, std::string_view name, TextMap variables);

/// Offers a collection's variables as the environment "<collection> Variables", with a notice
/// whose button adds it and says how many variables it got. Nothing without variables.
void offerCollectionVariables(AppCore& core, const std::string& collectionName, TextMap variables);

} // namespace brindlet
