/*
 * Edits the list of environments and the id of the active one. apply sends each operation to its
 * own handler through std::visit; handlers look up their target by id and return false when it is
 * missing. Adding the first environment, deleting the active one and replacing the whole list also
 * adjust activeEnvironmentId. Lookups hand out pointers into the vector, so a handler must finish
 * with them before it adds or removes elements.
 */
#include "core/state/EnvironmentSection.h"

#include "core/model/Id.h"
#include "core/model/JsonRecord.h"
#include "core/state/Overloaded.h"

#include <algorithm>
#include <unordered_set>

namespace brindlet {

using namespace ops::environment;

namespace {

// Returns null for an unknown id. If two environments shared an id, the first would be found.
Environment* findEnvironment(EnvironmentState& state, std::string_view id)
{
    const auto it = std::ranges::find(state.environments, id, &Environment::id);
    return it == state.environments.end() ? nullptr : &*it;
}

bool holdsId(const std::vector<Environment>& list, const std::optional<std::string>& id)
{
    return id && std::ranges::find(list, *id, &Environment::id) != list.end();
}

bool applySnapshot(EnvironmentState& state, const ApplyEnvironmentsSnapshot& op)
{
    if (op.mode == SnapshotMode::Replace) {
        state.environments = op.environments;
        // The active id survives if the new list still has it. Otherwise the first environment
        // takes over, or none if the list is empty: with "b" active, a new list of "a" and "c"
        // makes "a" active.
        if (!holdsId(state.environments, state.activeEnvironmentId)) {
            state.activeEnvironmentId
                = state.environments.empty() ? std::nullopt : std::optional(state.environments.front().id);
        }
        return true;
    }
    // Environments that the snapshot does not mention stay. Each lookup sees the earlier
    // additions, so an id given twice is appended once and then updated by its second occurrence.
    for (const Environment& given : op.environments) {
        if (Environment* existing = findEnvironment(state, given.id)) {
            // Only the name and variables are taken over; the stored environment keeps its
            // position and its other data.
            existing->name = given.name;
            existing->variables = given.variables;
        } else {
            state.environments.push_back(given);
        }
    }
    return true;
}

} // namespace

bool apply(EnvironmentState& state, const EnvironmentOperation& operation, const ApplyContext&)
{
    return std::visit(Overloaded {
                          [&](const AddEnvironment& op) {
                              state.environments.push_back({ newIdOrThrow(), op.name, op.variables, {} });
                              // The size is read after the push, so 1 means the list was empty
                              // before. Later additions leave the active choice alone.
                              if (state.environments.size() == 1)
                                  state.activeEnvironmentId = state.environments.front().id;
                              return true;
                          },
                          [&](const UpdateEnvironment& op) {
                              Environment* existing = findEnvironment(state, op.environment.id);
                              if (!existing)
                                  return false;
                              *existing = op.environment;
                              return true;
                          },
                          [&](const DeleteEnvironment& op) {
                              const auto it = std::ranges::find(state.environments, op.id, &Environment::id);
                              if (it == state.environments.end())
                                  return false;
                              // The successor must be picked, and its id copied, before the erase,
                              // which invalidates these iterators. With a, b, c stored, deleting
                              // active a selects b, deleting active c selects a, and deleting the
                              // only environment leaves none active.
                              if (state.activeEnvironmentId == op.id) {
                                  const auto successor = it == state.environments.begin()
                                      ? std::next(it)
                                      : state.environments.begin();
                                  state.activeEnvironmentId = successor == state.environments.end()
                                      ? std::nullopt
                                      : std::optional(successor->id);
                              }
                              state.environments.erase(it);
                              return true;
                          },
                          [&](const SetActiveEnvironment& op) {
                              // The test for a missing id must come first, since the lookup
                              // dereferences it.
                              if (!op.id || !findEnvironment(state, *op.id))
                                  return false;
                              state.activeEnvironmentId = op.id;
                              return true;
                          },
                          [&](const AddVariable& op) {
                              Environment* environment = findEnvironment(state, op.environmentId);
                              if (!environment)
                                  return false;
                              environment->variables.set(op.key, op.value);
                              return true;
                          },
                          [&](const UpdateVariable& op) {
                              Environment* environment = findEnvironment(state, op.environmentId);
                              if (!environment)
                                  return false;
                              // With an unchanged key the erase is skipped, because it would cost
                              // the variable its place. The result of the erase is ignored, so an
                              // unknown old key still stores the value under the new one.
                              if (op.oldKey != op.newKey)
                                  environment->variables.erase(op.oldKey);
                              environment->variables.set(op.newKey, op.value);
                              return true;
                          },
                          [&](const DeleteVariable& op) {
                              Environment* environment = findEnvironment(state, op.environmentId);
                              return environment && environment->variables.erase(op.key);
                          },
                          [&](const ImportEnvironments& op) {
                              // The set holds views into the id strings of the state and of the
                              // operation, not copies. New environments are therefore collected in
                              // `added` first: growing state.environments inside the loop could
                              // move its strings and leave the views dangling.
                              std::unordered_set<std::string_view> seen;
                              for (const Environment& environment : state.environments)
                                  seen.insert(environment.id);
                              const std::size_t before = state.environments.size();
                              std::vector<Environment> added;
                              for (const Environment& environment : op.environments) {
                                  // insert reports false for an id already in the set, which also
                                  // covers repeats within the import. With "a" stored, importing
                                  // a, b, b adds only the first b.
                                  if (seen.insert(environment.id).second)
                                      added.push_back(environment);
                              }
                              std::ranges::move(added, std::back_inserter(state.environments));
                              return state.environments.size() != before;
                          },
                          [&](const ApplyEnvironmentsSnapshot& op) { return applySnapshot(state, op); },
                          [&](const InitializeDefaultEnvironment&) {
                              // Acts only on an empty list, so a repeated call changes nothing and
                              // returns false.
                              if (!state.environments.empty())
                                  return false;
                              state.environments.push_back({ newIdOrThrow(), "Default", {}, {} });
                              state.activeEnvironmentId = state.environments.front().id;
                              return true;
                          },
                      },
        operation);
}

const Environment* activeEnvironment(const EnvironmentState& state)
{
    if (!state.activeEnvironmentId)
        return nullptr;
    // from_json does not compare the active id with the list, so an id that matches nothing is
    // possible after loading and gives null here. The pointer returned refers into `state` and
    // lasts only until the list changes.
    const auto it = std::ranges::find(state.environments, *state.activeEnvironmentId, &Environment::id);
    return it == state.environments.end() ? nullptr : &*it;
}

void to_json(Json& json, const EnvironmentState& state)
{
    json = Json::object();
    json["environments"] = state.environments;
    // The key is written even when nothing is active, as an explicit null.
    json["activeEnvironmentId"]
        = state.activeEnvironmentId ? Json(*state.activeEnvironmentId) : Json(nullptr);
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, EnvironmentState& state)
{
    json_record::FieldReader read(json);
    read("environments", state.environments);
    read("activeEnvironmentId", state.activeEnvironmentId);
    state.extra = read.extra();
}

} // namespace brindlet
