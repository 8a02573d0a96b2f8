#include "core/state/Store.h"
#include "core/runtime/ManualExecutor.h"
#include "core/state/StoreObserver.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

struct RecordingObserver : StoreObserver {
    RecordingObserver(std::string name, std::vector<std::string>& log)
        : name(std::move(name))
        , log(log)
    {
    }
    void beforeApply(const Operation& op, const State& before) override
    {
        log.push_back(name + " before " + std::string(operationType(op)) + " "
            + std::to_string(before.collection.collections.size()));
    }
    void afterApply(const Operation& op, const State& after) override
    {
        log.push_back(name + " after " + std::string(operationType(op)) + " "
            + std::to_string(after.collection.collections.size()));
    }
    std::string name;
    std::vector<std::string>& log;
};

TEST(Store, ObserversWrapTheSectionsAndSubscribersComeLast)
{
    ManualExecutor executor;
    Store store(executor);
    std::vector<std::string> log;
    RecordingObserver tracker("tracker", log);
    RecordingObserver autosave("autosave", log);
    store.addObserver(tracker);
    store.addObserver(autosave);
    store.subscribe([&](const StoreChange& change) {
        log.push_back("subscriber " + std::string(sectionName(change.section))
            + (change.changed ? " changed" : " same"));
    });

    store.dispatch(ops::collection::AddCollection { "A", std::nullopt });
    store.dispatch(ops::collection::AddCollection { "a", std::nullopt });
    const std::vector<std::string> expected = {
        "tracker before collection/addCollection 0",
        "autosave before collection/addCollection 0",
        "autosave after collection/addCollection 1",
        "tracker after collection/addCollection 1",
        "subscriber collection changed",
        "tracker before collection/addCollection 1",
        "autosave before collection/addCollection 1",
        "autosave after collection/addCollection 1",
        "tracker after collection/addCollection 1",
        "subscriber collection same",
    };
    EXPECT_EQ(log, expected);
}

TEST(Store, OperationsDispatchedWhileHandlingOneRunAfterIt)
{
    ManualExecutor executor;
    Store store(executor);
    std::vector<std::string> seen;
    store.subscribe([&](const StoreChange& change) {
        seen.push_back(std::string(operationType(*change.operation)));
        if (const auto* add = operationAs<ops::environment::AddEnvironment>(*change.operation);
            add && add->name == "One")
            store.dispatch(ops::environment::AddEnvironment { "Two", {} });
    });
    store.subscribe([&](const StoreChange& change) {
        seen.push_back("second saw " + std::string(operationType(*change.operation)));
    });
    store.dispatch(ops::environment::AddEnvironment { "One", {} });
    EXPECT_EQ(seen,
        (std::vector<std::string> { "environment/addEnvironment", "second saw environment/addEnvironment",
            "environment/addEnvironment", "second saw environment/addEnvironment" }));
    EXPECT_EQ(store.state().environment.environments.size(), 2u);
}

TEST(Store, UnsubscribingDuringNotificationIsSafe)
{
    ManualExecutor executor;
    Store store(executor);
    int calls = 0;
    Store::SubscriptionId second = 0;
    store.subscribe([&](const StoreChange&) { store.unsubscribe(second); });
    second = store.subscribe([&](const StoreChange&) { ++calls; });
    store.dispatch(ops::ui::ToggleSidebar {});
    store.dispatch(ops::ui::ToggleSidebar {});
    EXPECT_EQ(calls, 0);
}

TEST(Store, StampsTimesFromTheExecutorClock)
{
    ManualExecutor executor(42'000);
    Store store(executor);
    store.dispatch(ops::recents::AddRecentItem { "id", "request", "Name", std::nullopt });
    EXPECT_EQ(store.state().recents.items[0].timestamp, 42'000);
}

TEST(Store, TypeTextsNameTheSection)
{
    const std::vector<std::pair<Operation, std::string_view>> cases = {
        { makeOperation(ops::request::SetUrl {}), "request/setUrl" },
        { makeOperation(ops::collection::ToggleFavorite {}), "collection/toggleFavorite" },
        { makeOperation(ops::history::ToggleFavorite {}), "history/toggleFavorite" },
        { makeOperation(ops::favorites::ToggleFavorite {}), "favorites/toggleFavorite" },
        { makeOperation(ops::responseBodyCache::SetEnabled {}), "responseBodyCache/setEnabled" },
        { makeOperation(ops::workspaceSync::SetApplyResult {}), "workspaceSync/setApplyResult" },
    };
    for (const auto& [operation, type] : cases) {
        EXPECT_EQ(operationType(operation), type);
        EXPECT_TRUE(type.starts_with(sectionName(sectionOf(operation))));
    }
}

} // namespace
} // namespace brindlet
