#pragma once

// Interface preferences, window layout, the global request defaults and onboarding progress.

#include "core/model/Request.h"
#include "core/state/ApplyContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace brindlet {

/// Onboarding progress.
struct OnboardingFlags {
    bool hasSeenWelcome = false;
    bool hasSeenTour = false;
    bool hasLoadedExamples = false;
    Json extra;

    bool operator==(const OnboardingFlags&) const = default;
};

/// The `ui` section. `globalRequestSettings` and `onboarding` are absent in a section stored
/// before they existed; readers then use their initial values.
struct UiState {
    std::string theme = "light";
    bool sidebarCollapsed = false;
    double sidebarWidth = 300;
    /// The request pane's share of the work area when request and response stand side by side.
    double requestPaneShare = 0.55;
    std::string activeSidebarPanel = "collections";
    int editorFontSize = 14;
    // The next five are stored with their initial values; nothing changes or reads them.
    std::string responseView = "pretty";
    double requestPanelHeight = 300;
    bool showLineNumbers = true;
    bool showMinimap = false;
    bool wordWrap = true;
    std::optional<RequestSettings> globalRequestSettings = defaultRequestSettings();
    std::optional<OnboardingFlags> onboarding = OnboardingFlags {};
    /// Lets sends reach loopback and private network addresses; off unless the user turns it on.
    bool allowPrivateNetworkAddresses = false;
    Json extra;

    bool operator==(const UiState&) const = default;
};

namespace ops::ui {

struct SetTheme {
    static constexpr std::string_view type = "ui/setTheme";
    std::string theme;
};
struct ToggleSidebar {
    static constexpr std::string_view type = "ui/toggleSidebar";
};
struct SetSidebarWidth {
    static constexpr std::string_view type = "ui/setSidebarWidth";
    double width;
};
struct SetRequestPaneShare {
    static constexpr std::string_view type = "ui/setRequestPaneShare";
    double share;
};
struct SetActiveSidebarPanel {
    static constexpr std::string_view type = "ui/setActiveSidebarPanel";
    std::string panel;
};
struct SetEditorFontSize {
    static constexpr std::string_view type = "ui/setEditorFontSize";
    int size;
};
/// Sets the members present in `settings`, keeping the others.
struct UpdateGlobalRequestSettings {
    static constexpr std::string_view type = "ui/updateGlobalRequestSettings";
    RequestSettings settings;
};
struct ResetGlobalRequestSettings {
    static constexpr std::string_view type = "ui/resetGlobalRequestSettings";
};
struct SetHasSeenWelcome {
    static constexpr std::string_view type = "ui/setHasSeenWelcome";
    bool value;
};
struct SetHasSeenTour {
    static constexpr std::string_view type = "ui/setHasSeenTour";
    bool value;
};
struct SetHasLoadedExamples {
    static constexpr std::string_view type = "ui/setHasLoadedExamples";
    bool value;
};
struct ResetOnboarding {
    static constexpr std::string_view type = "ui/resetOnboarding";
};
struct SetAllowPrivateNetworkAddresses {
    static constexpr std::string_view type = "ui/setAllowPrivateNetworkAddresses";
    bool value;
};

} // namespace ops::ui

using UiOperation = std::variant<ops::ui::SetTheme, ops::ui::ToggleSidebar, ops::ui::SetSidebarWidth,
    ops::ui::SetActiveSidebarPanel, ops::ui::SetEditorFontSize, ops::ui::UpdateGlobalRequestSettings,
    ops::ui::ResetGlobalRequestSettings, ops::ui::SetHasSeenWelcome, ops::ui::SetHasSeenTour,
    ops::ui::SetHasLoadedExamples, ops::ui::ResetOnboarding, ops::ui::SetAllowPrivateNetworkAddresses,
    ops::ui::SetRequestPaneShare>;

/// Applies one operation; answers whether anything changed.
bool apply(UiState& state, const UiOperation& operation, const ApplyContext& context);

/// The transport settings a send uses, every member decided.
struct EffectiveRequestSettings {
    std::int64_t timeout_ms = 0;
    bool followRedirects = true;
    int maxRedirects = 10;
    bool autoEncodeUrl = false;
    bool validateSsl = true;

    bool operator==(const EffectiveRequestSettings&) const = default;
};

/// Member by member: the request's own setting, else the global default, else the initial value.
EffectiveRequestSettings effectiveRequestSettings(
    const std::optional<RequestSettings>& own, const UiState& ui);

void to_json(Json& json, const OnboardingFlags& flags);
void from_json(const Json& json, OnboardingFlags& flags);
void to_json(Json& json, const UiState& state);
void from_json(const Json& json, UiState& state);

} // namespace brindlet
