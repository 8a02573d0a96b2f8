#pragma once

#include "core/model/Json.h"

#include <string>
#include <string_view>

namespace brindlet {

/// The member `key` of `object`, or nullptr when `object` is not an object or has no such member.
const Json* memberOf(const Json& object, std::string_view key);

/// The member at `first`, then `second` below it, or nullptr.
const Json* memberOf(const Json& object, std::string_view first, std::string_view second);

/// Whether an imported value counts as given: not null, false, zero or the empty text. Empty lists
/// and maps count as given.
bool isGiven(const Json& value);

/// The text a value stands for in a request: a text as it is, a number in its shortest decimal form
/// (whole numbers without a fraction), true and false, "null", and lists and maps as compact JSON.
std::string textForm(const Json& value);

/// The text form of `value` when it is given, else `fallback`.
std::string textOr(const Json* value, std::string_view fallback = {});

} // namespace brindlet
