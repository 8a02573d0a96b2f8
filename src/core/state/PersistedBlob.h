#pragma once

// The stored form of the persisted sections: one compact JSON object whose members are the JSON
// texts of the sections, in the order of `kPersistedSections`, followed by `_persist`.

#include "core/model/Error.h"
#include "core/state/Section.h"
#include "core/state/State.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

/// The persisted sections as they are written into the blob, in blob order: each one's JSON text
/// as a JSON string, so a write only joins them.
using StagedSections = std::array<std::string, kPersistedSections.size()>;

/// The sections read back from a blob; a section the blob lacks is empty.
struct PersistedSections {
    std::optional<RequestState> request;
    std::optional<EnvironmentState> environment;
    std::optional<CollectionState> collection;
    std::optional<UiState> ui;
    std::optional<HistoryState> history;
    std::optional<FavoritesState> favorites;
    std::optional<CookieJarState> cookieJar;
    std::optional<RecentsState> recents;
    std::optional<WorkspaceSyncState> workspaceSync;
    /// Members this version does not know (a newer program's sections), kept to be written back.
    std::vector<std::pair<std::string, std::string>> otherMembers;
    /// Each section read, staged as it stood in the blob, so a section that does not change is
    /// written back as it was instead of being encoded again; empty for a section the blob lacks.
    StagedSections texts;
};

inline constexpr std::string_view kPersistMemberText = R"({"version":-1,"rehydrated":true})";

/// The compact JSON text of one persisted section.
std::string encodeSection(const State& state, Section section);

/// One persisted section staged for the blob: its compact JSON text as a JSON string.
std::string stageSection(const State& state, Section section);

/// The blob around staged sections.
std::string composeBlob(
    const StagedSections& staged, const std::vector<std::pair<std::string, std::string>>& otherMembers = {});

/// Reads a blob back. Fails with code "unreadable_state" when the outer object, any member or
/// any section does not parse or does not have the shape of its section. Safe on any thread.
Result<PersistedSections> decodeBlob(std::string_view text);

} // namespace brindlet
