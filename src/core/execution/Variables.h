#pragma once

// Placeholders are a variable name between double braces. Resolution works on copies: it never
// changes the draft, a stored request or an environment.

#include "core/model/Error.h"

#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

class BuiltInVariables;
struct Environment;
struct Request;
struct TextMap;

/// What placeholders are resolved against, in this order: the active environment (null when none
/// is active), the variables of the request's folders and collection (nearest first), and the
/// built-in variables (null to leave them out).
struct VariableScope {
    const Environment* environment = nullptr;
    const BuiltInVariables* builtIns = nullptr;
    std::vector<const TextMap*> collection = {};

    /// True when `name` has a value in the environment, a collection layer or the built-ins.
    bool defines(std::string_view name) const;
};

/// A placeholder without a value and where it was found ("URL", "Header #2 value", …).
struct UnresolvedVariable {
    std::string variable;
    std::string location;

    bool operator==(const UnresolvedVariable&) const = default;
};

/// The trimmed names of all placeholders of `text`, in order, repeats included.
std::vector<std::string> extractPlaceholders(std::string_view text);

/// The names of `extractPlaceholders` that `scope` does not define, in order, repeats included.
std::vector<std::string> findUnresolvedNames(std::string_view text, const VariableScope& scope);

/// `text` with every defined placeholder replaced by its value in one left-to-right pass (a value
/// holding a placeholder is inserted as it is). Undefined placeholders stay exactly as written.
std::string resolveText(std::string_view text, const VariableScope& scope);

/// The unresolved placeholders of every member a send resolves: URL, header rows, parameter
/// rows (enabled or not), the JSON or raw body, then the authentication members.
std::vector<UnresolvedVariable> listUnresolvedVariables(const Request& request, const VariableScope& scope);

/// The entries as users read them: "{{name}} in location", joined by ", ".
std::string describeUnresolved(const std::vector<UnresolvedVariable>& entries);

/// A resolved copy of `request`. A
/// JSON body keeps its text as typed; a value replacing a placeholder inside one of its strings
/// is escaped for JSON.
/// `strict` fails, with a message naming every unresolved placeholder, when any is left.
Result<Request> resolveRequest(const Request& request, const VariableScope& scope, bool strict = false);

} // namespace brindlet
