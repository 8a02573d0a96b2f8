#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace brindlet {

/// The store's sections, in the store's order; the order is also the order subscribers and the
/// persisted blob see them in.
enum class Section : std::size_t {
    Request,
    Environment,
    Collection,
    Ui,
    History,
    ResponseBodyCache,
    Favorites,
    CookieJar,
    Recents,
    WorkspaceSync,
};

inline constexpr std::size_t kSectionCount = 10;

inline constexpr std::array<Section, kSectionCount> kAllSections = {
    Section::Request,
    Section::Environment,
    Section::Collection,
    Section::Ui,
    Section::History,
    Section::ResponseBodyCache,
    Section::Favorites,
    Section::CookieJar,
    Section::Recents,
    Section::WorkspaceSync,
};

/// The sections that survive a restart, in the member order of the stored blob.
inline constexpr std::array<Section, 9> kPersistedSections = {
    Section::Request,
    Section::Environment,
    Section::Collection,
    Section::Ui,
    Section::History,
    Section::Favorites,
    Section::CookieJar,
    Section::Recents,
    Section::WorkspaceSync,
};

/// The section's name as it prefixes operation types and names blob members.
constexpr std::string_view sectionName(Section section)
{
    constexpr std::array<std::string_view, kSectionCount> names = {
        "request",
        "environment",
        "collection",
        "ui",
        "history",
        "responseBodyCache",
        "favorites",
        "cookieJar",
        "recents",
        "workspaceSync",
    };
    return names[static_cast<std::size_t>(section)];
}

/// The position of a persisted section in `kPersistedSections`.
constexpr std::size_t persistedIndex(Section section)
{
    std::size_t index = 0;
    while (index < kPersistedSections.size() && kPersistedSections[index] != section)
        ++index;
    return index;
}

constexpr bool isPersisted(Section section)
{
    return section != Section::ResponseBodyCache;
}

} // namespace brindlet
