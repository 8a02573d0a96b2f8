/*
 * Runs environment and UI operations against small hand-built states. The environment tests follow
 * the list and the active id together, since adding, deleting or applying a snapshot can change
 * both. The UI tests cover optional groups of settings that are created when first needed, and the
 * layered lookup that turns them into effective values.
 */
#include "core/state/EnvironmentSection.h"
#include "core/state/UiSection.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace ops::environment;
using namespace ops::ui;

Environment env(std::string id, std::string name = "E")
{
    return { std::move(id), std::move(name), {}, {} };
}

std::vector<std::string> variableNames(const Environment& environment)
{
    std::vector<std::string> out;
    for (const auto& [name, value] : environment.variables)
        out.push_back(name);
    return out;
}

TEST(EnvironmentSection, OnlyTheFirstAddedEnvironmentBecomesActive)
{
    EnvironmentState state;
    apply(state, AddEnvironment { "One", {} }, {});
    const std::string first = state.environments[0].id;
    EXPECT_EQ(state.activeEnvironmentId, first);
    apply(state, AddEnvironment { "Two", {} }, {});
    EXPECT_EQ(state.activeEnvironmentId, first);
    // Neither an unknown id nor an empty one is accepted, so the earlier choice stays.
    EXPECT_FALSE(apply(state, SetActiveEnvironment { "unknown" }, {}));
    EXPECT_FALSE(apply(state, SetActiveEnvironment { std::nullopt }, {}));
    EXPECT_EQ(state.activeEnvironmentId, first);
}

TEST(EnvironmentSection, DeletingTheActiveOneActivatesAnother)
{
    struct Case {
        std::vector<std::string> ids;
        std::string deleted;
        std::optional<std::string> active;
    };
    // The first remaining environment takes over, not a neighbour: deleting "c" activates "a"
    // although "b" stood next to it. Deleting the last one leaves none active.
    const std::vector<Case> cases = {
        { { "a", "b", "c" }, "a", "b" },
        { { "a", "b", "c" }, "c", "a" },
        { { "a" }, "a", std::nullopt },
    };
    for (const Case& c : cases) {
        EnvironmentState state;
        for (const std::string& id : c.ids)
            state.environments.push_back(env(id));
        // Makes the environment about to be deleted the active one, whichever the case names.
        state.activeEnvironmentId = c.deleted;
        apply(state, DeleteEnvironment { c.deleted }, {});
        EXPECT_EQ(state.activeEnvironmentId, c.active) << c.deleted;
    }
}

TEST(EnvironmentSection, RenamingAVariableMovesItOrMergesIntoTheExistingOne)
{
    EnvironmentState state;
    state.environments.push_back(env("e"));
    for (const char* name : { "a", "b", "c" })
        apply(state, AddVariable { "e", name, "1" }, {});
    // Adding a known name creates no second entry and leaves the order alone.
    apply(state, AddVariable { "e", "a", "overwritten" }, {});
    EXPECT_EQ(variableNames(state.environments[0]), (std::vector<std::string> { "a", "b", "c" }));

    // The target name exists already, so "a" disappears and "b" takes the new value at its own
    // place.
    apply(state, UpdateVariable { "e", "a", "b", "new" }, {});
    EXPECT_EQ(variableNames(state.environments[0]), (std::vector<std::string> { "b", "c" }));
    EXPECT_EQ(*state.environments[0].variables.find("b"), "new");

    // "z" is new, so the renamed variable leaves its old place and lands at the end, behind "c".
    apply(state, UpdateVariable { "e", "b", "z", "moved" }, {});
    EXPECT_EQ(variableNames(state.environments[0]), (std::vector<std::string> { "c", "z" }));
    EXPECT_FALSE(apply(state, DeleteVariable { "e", "missing" }, {}));
}

TEST(EnvironmentSection, ImportSkipsKnownAndRepeatedIds)
{
    EnvironmentState state;
    // Ids decide, not names: both "Same" entries are taken, while the second "x" is skipped and
    // the first one's name stays. Importing the list again adds nothing and returns false.
    const std::vector<Environment> given = { env("x", "Same"), env("y", "Same"), env("x", "Again") };
    apply(state, ImportEnvironments { given }, {});
    EXPECT_FALSE(apply(state, ImportEnvironments { given }, {}));
    ASSERT_EQ(state.environments.size(), 2u);
    EXPECT_EQ(state.environments[0].name, "Same");
    EXPECT_EQ(state.environments[1].id, "y");
}

TEST(EnvironmentSection, SnapshotsReplaceOrUpsert)
{
    EnvironmentState state;
    state.environments = { env("a", "A"), env("b", "B") };
    state.activeEnvironmentId = "b";
    // "b" is known and updated at index 1; "c" is unknown and appended, giving three.
    apply(state, ApplyEnvironmentsSnapshot { { env("b", "B2"), env("c", "C") }, SnapshotMode::Upsert }, {});
    EXPECT_EQ(state.environments.size(), 3u);
    EXPECT_EQ(state.environments[1].name, "B2");

    // "b" is in the new list, so it stays active even though it now stands second. Only when the
    // next snapshot lacks it does the first entry take over.
    apply(state, ApplyEnvironmentsSnapshot { { env("c"), env("b") }, SnapshotMode::Replace }, {});
    EXPECT_EQ(state.activeEnvironmentId, "b");
    apply(state, ApplyEnvironmentsSnapshot { { env("c") }, SnapshotMode::Replace }, {});
    EXPECT_EQ(state.activeEnvironmentId, "c");
    apply(state, ApplyEnvironmentsSnapshot { {}, SnapshotMode::Replace }, {});
    EXPECT_FALSE(state.activeEnvironmentId);

    // The list is empty at this point, so a default environment is created and activated. The
    // second call finds one present and changes nothing.
    EXPECT_TRUE(apply(state, InitializeDefaultEnvironment {}, {}));
    EXPECT_EQ(state.environments[0].name, "Default");
    EXPECT_EQ(state.activeEnvironmentId, state.environments[0].id);
    EXPECT_FALSE(apply(state, InitializeDefaultEnvironment {}, {}));
}

TEST(UiSection, GlobalSettingsUpdateMemberByMemberAndReset)
{
    UiState ui;
    RequestSettings timeout;
    // Only this member is set. The members left empty must not overwrite the stored defaults, so
    // the expected value is the defaults with one change.
    timeout.timeout_ms = 30000;
    apply(ui, UpdateGlobalRequestSettings { timeout }, {});
    RequestSettings expected = defaultRequestSettings();
    expected.timeout_ms = 30000;
    EXPECT_EQ(ui.globalRequestSettings, expected);
    apply(ui, ResetGlobalRequestSettings {}, {});
    EXPECT_EQ(ui.globalRequestSettings, defaultRequestSettings());

    // Two toggles cancel out, which returns the sidebar to its initial expanded state.
    apply(ui, ToggleSidebar {}, {});
    apply(ui, ToggleSidebar {}, {});
    EXPECT_FALSE(ui.sidebarCollapsed);
}

TEST(UiSection, OnboardingFlagsAreCreatedOnDemand)
{
    UiState ui;
    // With the flags absent, setting one has to create the whole group, leaving the others false.
    ui.onboarding.reset();
    apply(ui, SetHasSeenTour { true }, {});
    ASSERT_TRUE(ui.onboarding);
    EXPECT_TRUE(ui.onboarding->hasSeenTour);
    EXPECT_FALSE(ui.onboarding->hasSeenWelcome);
    EXPECT_FALSE(ui.onboarding->hasLoadedExamples);
    apply(ui, ResetOnboarding {}, {});
    // The reset keeps the group present with its flags cleared, so it can be dereferenced here.
    EXPECT_FALSE(ui.onboarding->hasSeenTour);
}

TEST(UiSection, EffectiveSettingsTakeOwnThenGlobalThenInitial)
{
    UiState ui;
    // An empty settings object replaces the defaults, so members not set below count as absent and
    // fall through to the initial values.
    ui.globalRequestSettings = RequestSettings {};
    ui.globalRequestSettings->maxRedirects = 3;
    ui.globalRequestSettings->validateSsl = false;
    RequestSettings own;
    own.maxRedirects = 7;
    own.followRedirects = true;

    // The redirect limit is 7 because the request's own value beats the global 3. SSL validation
    // is off because only the global layer sets it. Without own settings, the next check gets the
    // global 3.
    EXPECT_EQ(effectiveRequestSettings(own, ui), (EffectiveRequestSettings { 0, true, 7, false, false }));
    EXPECT_EQ(
        effectiveRequestSettings(std::nullopt, ui), (EffectiveRequestSettings { 0, true, 3, false, false }));
    ui.globalRequestSettings.reset();
    EXPECT_EQ(effectiveRequestSettings(std::nullopt, ui), EffectiveRequestSettings {});
}

} // namespace
} // namespace brindlet
