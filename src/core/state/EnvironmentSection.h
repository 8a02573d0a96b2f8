#pragma once

// The named variable sets and which one is active.

#include "core/model/Environment.h"
#include "core/state/ApplyContext.h"
#include "core/state/SnapshotMode.h"

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace brindlet {

/// The `environment` section.
struct EnvironmentState {
    std::vector<Environment> environments;
    /// Empty only while there is no environment to choose.
    std::optional<std::string> activeEnvironmentId;
    Json extra;

    bool operator==(const EnvironmentState&) const = default;
};

namespace ops::environment {

/// Appends a new environment with a new id; the first one becomes active.
struct AddEnvironment {
    static constexpr std::string_view type = "environment/addEnvironment";
    std::string name;
    TextMap variables;
};
/// Replaces the environment with the same id whole.
struct UpdateEnvironment {
    static constexpr std::string_view type = "environment/updateEnvironment";
    Environment environment;
};
struct DeleteEnvironment {
    static constexpr std::string_view type = "environment/deleteEnvironment";
    std::string id;
};
/// An unknown id, or none, changes nothing.
struct SetActiveEnvironment {
    static constexpr std::string_view type = "environment/setActiveEnvironment";
    std::optional<std::string> id;
};
struct AddVariable {
    static constexpr std::string_view type = "environment/addVariable";
    std::string environmentId;
    std::string key;
    std::string value;
};
/// Renaming moves the variable to the end; renaming onto an existing name overwrites it there.
struct UpdateVariable {
    static constexpr std::string_view type = "environment/updateVariable";
    std::string environmentId;
    std::string oldKey;
    std::string newKey;
    std::string value;
};
struct DeleteVariable {
    static constexpr std::string_view type = "environment/deleteVariable";
    std::string environmentId;
    std::string key;
};
/// Appends each environment whose id is not present yet; names are not compared.
struct ImportEnvironments {
    static constexpr std::string_view type = "environment/importEnvironments";
    std::vector<Environment> environments;
};
struct ApplyEnvironmentsSnapshot {
    static constexpr std::string_view type = "environment/applyEnvironmentsSnapshot";
    std::vector<Environment> environments;
    SnapshotMode mode = SnapshotMode::Upsert;
};
/// Creates the active environment "Default" when there is none.
struct InitializeDefaultEnvironment {
    static constexpr std::string_view type = "environment/initializeDefaultEnvironment";
};

} // namespace ops::environment

using EnvironmentOperation = std::variant<ops::environment::AddEnvironment,
    ops::environment::UpdateEnvironment, ops::environment::DeleteEnvironment,
    ops::environment::SetActiveEnvironment, ops::environment::AddVariable, ops::environment::UpdateVariable,
    ops::environment::DeleteVariable, ops::environment::ImportEnvironments,
    ops::environment::ApplyEnvironmentsSnapshot, ops::environment::InitializeDefaultEnvironment>;

/// Applies one operation; answers whether anything changed.
bool apply(EnvironmentState& state, const EnvironmentOperation& operation, const ApplyContext& context);

/// The active environment, if any.
const Environment* activeEnvironment(const EnvironmentState& state);

void to_json(Json& json, const EnvironmentState& state);
void from_json(const Json& json, EnvironmentState& state);

} // namespace brindlet
