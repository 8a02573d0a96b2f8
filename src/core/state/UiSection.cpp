/*
 * Applies operations to the user-interface state, works out which request settings take effect,
 * and turns the state into JSON and back. `apply` changes the state in place, and its result
 * becomes the `changed` flag the store passes to listeners. The global request settings and the
 * onboarding flags are optional parts, created when an operation first needs them. The JSON
 * writers and readers share their keys, so a member added to one side needs its counterpart on the
 * other.
 */
#include "core/state/UiSection.h"

#include "core/model/JsonRecord.h"
#include "core/state/Overloaded.h"

#include <cmath>
#include <utility>

namespace brindlet {

using namespace ops::ui;

namespace {

// An empty `value` means "not mentioned", so it leaves the target alone; a setting cannot be
// cleared this way.
template <typename T> void setIfPresent(std::optional<T>& target, const std::optional<T>& value)
{
    if (value)
        target = value;
}

// Gives the flags to write to, creating them on first use. Calling it therefore makes the optional
// part present, and it will be written out from then on.
OnboardingFlags& onboarding(UiState& state)
{
    return state.onboarding ? *state.onboarding : state.onboarding.emplace();
}

// Sizes are JSON numbers; whole ones are written without a fraction, as users expect to read them.
Json number(double value)
{
    // The finite test comes first because casting infinity or NaN to an integer is undefined. The
    // bound stays below 2^53, where a double still holds whole numbers exactly, and well inside
    // the 64-bit range. So 320.0 becomes 320, while 0.5 stays a double.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

void readNumber(json_record::FieldReader& read, std::string_view key, double& out)
{
    Json value;
    read(key, value);
    // A null leaves `out` as it was, so the caller's existing value serves as the default.
    if (value.is_null())
        return;
    // The type is checked by hand so that the error names the key and the kind of value found.
    if (!value.is_number())
        throw RecordError(
            std::string(key), "expected a number, found " + std::string(json_record::describeType(value)));
    // Takes whole and fractional JSON numbers alike, so a width that `number` wrote as 320 reads
    // back as 320.0.
    out = value.get<double>();
}

} // namespace

bool apply(UiState& state, const UiOperation& operation, const ApplyContext&)
{
    // The visit picks the handler by the operation's type, and an alternative with no handler here
    // does not compile. Most handlers report a change even when the new value equals the old one.
    return std::visit(Overloaded {
                          [&](const SetTheme& op) {
                              state.theme = op.theme;
                              return true;
                          },
                          [&](const ToggleSidebar&) {
                              state.sidebarCollapsed = !state.sidebarCollapsed;
                              return true;
                          },
                          [&](const SetSidebarWidth& op) {
                              state.sidebarWidth = op.width;
                              return true;
                          },
                          [&](const SetRequestPaneShare& op) {
                              // `std::exchange` stores the new share and returns the old one, so
                              // this reports a change just when they differ: 0.5 over 0.5 gives
                              // false, 0.6 over 0.5 gives true.
                              return std::exchange(state.requestPaneShare, op.share) != op.share;
                          },
                          [&](const SetActiveSidebarPanel& op) {
                              state.activeSidebarPanel = op.panel;
                              return true;
                          },
                          [&](const SetEditorFontSize& op) {
                              state.editorFontSize = op.size;
                              return true;
                          },
                          [&](const UpdateGlobalRequestSettings& op) {
                              // The first update starts from the full defaults, so the members it
                              // does not mention get default values. Later updates start from what
                              // is stored: one that carries just `timeout_ms` leaves the other
                              // four as they were.
                              RequestSettings& settings = state.globalRequestSettings
                                  ? *state.globalRequestSettings
                                  : state.globalRequestSettings.emplace(defaultRequestSettings());
                              setIfPresent(settings.timeout_ms, op.settings.timeout_ms);
                              setIfPresent(settings.followRedirects, op.settings.followRedirects);
                              setIfPresent(settings.maxRedirects, op.settings.maxRedirects);
                              setIfPresent(settings.autoEncodeUrl, op.settings.autoEncodeUrl);
                              setIfPresent(settings.validateSsl, op.settings.validateSsl);
                              return true;
                          },
                          [&](const ResetGlobalRequestSettings&) {
                              // Stores the defaults in place of emptying the optional, so the
                              // global settings count as present afterwards.
                              state.globalRequestSettings = defaultRequestSettings();
                              return true;
                          },
                          [&](const SetHasSeenWelcome& op) {
                              onboarding(state).hasSeenWelcome = op.value;
                              return true;
                          },
                          [&](const SetHasSeenTour& op) {
                              onboarding(state).hasSeenTour = op.value;
                              return true;
                          },
                          [&](const SetHasLoadedExamples& op) {
                              onboarding(state).hasLoadedExamples = op.value;
                              return true;
                          },
                          [&](const ResetOnboarding&) {
                              OnboardingFlags& flags = onboarding(state);
                              // Clears the three flags one by one and does not replace the whole
                              // object, so its `extra` members survive the reset.
                              flags.hasSeenWelcome = flags.hasSeenTour = flags.hasLoadedExamples = false;
                              return true;
                          },
                          [&](const SetAllowPrivateNetworkAddresses& op) {
                              state.allowPrivateNetworkAddresses = op.value;
                              return true;
                          },
                      },
        operation);
}

EffectiveRequestSettings effectiveRequestSettings(
    const std::optional<RequestSettings>& own, const UiState& ui)
{
    // Starts with the default values of its own type, which are the last resort in each chain
    // below.
    EffectiveRequestSettings effective;
    // Stands in for a missing set of settings, so the chains need no null checks. The references
    // below may be bound to it, so it has to be declared before them.
    const RequestSettings none;
    const RequestSettings& mine = own ? *own : none;
    const RequestSettings& global = ui.globalRequestSettings ? *ui.globalRequestSettings : none;
    // Members are settled one by one: the request's own value wins, then the global one, then the
    // default. A request that sets just `followRedirects` still takes its timeout from a global
    // 5000.
    effective.timeout_ms = mine.timeout_ms.value_or(global.timeout_ms.value_or(effective.timeout_ms));
    effective.followRedirects
        = mine.followRedirects.value_or(global.followRedirects.value_or(effective.followRedirects));
    effective.maxRedirects = mine.maxRedirects.value_or(global.maxRedirects.value_or(effective.maxRedirects));
    effective.autoEncodeUrl
        = mine.autoEncodeUrl.value_or(global.autoEncodeUrl.value_or(effective.autoEncodeUrl));
    effective.validateSsl = mine.validateSsl.value_or(global.validateSsl.value_or(effective.validateSsl));
    return effective;
}

void to_json(Json& json, const OnboardingFlags& flags)
{
    json = Json::object();
    json["hasSeenWelcome"] = flags.hasSeenWelcome;
    json["hasSeenTour"] = flags.hasSeenTour;
    json["hasLoadedExamples"] = flags.hasLoadedExamples;
    json_record::writeExtra(json, flags.extra);
}

void from_json(const Json& json, OnboardingFlags& flags)
{
    json_record::FieldReader read(json);
    read("hasSeenWelcome", flags.hasSeenWelcome);
    read("hasSeenTour", flags.hasSeenTour);
    read("hasLoadedExamples", flags.hasLoadedExamples);
    // What is kept here is what `to_json` writes back at its end, so these members pass through a
    // load and a save.
    flags.extra = read.extra();
}

void to_json(Json& json, const UiState& state)
{
    json = Json::object();
    json["theme"] = state.theme;
    json["sidebarCollapsed"] = state.sidebarCollapsed;
    // The three sizes held as doubles go through `number` here and through `readNumber` on the way
    // back.
    json["sidebarWidth"] = number(state.sidebarWidth);
    json["requestPaneShare"] = number(state.requestPaneShare);
    json["activeSidebarPanel"] = state.activeSidebarPanel;
    json["editorFontSize"] = state.editorFontSize;
    json["responseView"] = state.responseView;
    json["requestPanelHeight"] = number(state.requestPanelHeight);
    json["showLineNumbers"] = state.showLineNumbers;
    json["showMinimap"] = state.showMinimap;
    json["wordWrap"] = state.wordWrap;
    // These two may be empty, unlike the members around them, so they are written by a separate
    // helper and reset before reading in `from_json`.
    json_record::writeOptional(json, "globalRequestSettings", state.globalRequestSettings);
    json_record::writeOptional(json, "onboarding", state.onboarding);
    json["allowPrivateNetworkAddresses"] = state.allowPrivateNetworkAddresses;
    json_record::writeExtra(json, state.extra);
}

void from_json(const Json& json, UiState& state)
{
    json_record::FieldReader read(json);
    read("theme", state.theme);
    read("sidebarCollapsed", state.sidebarCollapsed);
    readNumber(read, "sidebarWidth", state.sidebarWidth);
    readNumber(read, "requestPaneShare", state.requestPaneShare);
    read("activeSidebarPanel", state.activeSidebarPanel);
    read("editorFontSize", state.editorFontSize);
    read("responseView", state.responseView);
    readNumber(read, "requestPanelHeight", state.requestPanelHeight);
    read("showLineNumbers", state.showLineNumbers);
    read("showMinimap", state.showMinimap);
    read("wordWrap", state.wordWrap);
    // A section stored before these members existed restores without them.
    state.globalRequestSettings.reset();
    state.onboarding.reset();
    // Read after the resets above, so that values from an earlier state cannot remain when the
    // stored section lacks them.
    read("globalRequestSettings", state.globalRequestSettings);
    read("onboarding", state.onboarding);
    read("allowPrivateNetworkAddresses", state.allowPrivateNetworkAddresses);
    state.extra = read.extra();
}

} // namespace brindlet
