/*
 * Checks how the store's state is saved to and restored from one storage entry. A ProgramRun
 * stands for one start of the program; several runs over the same FakeStorage imitate restarts. A
 * start reads the entry, restores the sections into the store and only then permits writes, which
 * later dispatches schedule through the ManualExecutor. Since the tests move the clock and run
 * pending work themselves, the number and moment of writes can be checked exactly. Many tests
 * guard one rule: stored text that was not restored must not be overwritten before it has been
 * moved aside.
 */
#include "FakeStorage.h"

#include "core/runtime/ManualExecutor.h"
#include "core/state/Logger.h"
#include "core/state/StatePersistence.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brindlet {
namespace {

using namespace std::chrono_literals;
using test::FakeStorage;
using ::testing::HasSubstr;

// The names of copies moved aside begin with this key, followed by a suffix with the time.
constexpr const char* kKey = "persist:root";

// One program run over a shared storage: a store, its persistence and what they reported.
struct ProgramRun {
    // The storage is only referred to and must outlive the run. The executor's clock starts at
    // startMs and also stamps the log lines, which makes them and the names of moved copies
    // predictable.
    explicit ProgramRun(FakeStorage& storage, std::int64_t startMs = 1'700'000'000'000)
        : executor(startMs)
        , store(executor)
        , logger([this](std::string_view line) { logLines.emplace_back(line); },
              [this] { return executor.nowMs(); })
        , persistence(store, executor, storage, logger,
              [this](const StorageQuotaEvent& e) { quotaEvents.push_back(e); })
    {
    }

    // Running the pending work lets the restore finish before this returns, unless the storage
    // holds its reads back.
    void start()
    {
        persistence.start([this] { ++rehydratedCalls; });
        executor.runPending();
    }

    // Members are destroyed from the bottom up, so persistence goes first, while the store, the
    // logger and the event list it uses still exist. Its last write at shutdown depends on this
    // order.
    ManualExecutor executor;
    Store store;
    std::vector<std::string> logLines;
    Logger logger;
    std::vector<StorageQuotaEvent> quotaEvents;
    StatePersistence persistence;
    int rehydratedCalls = 0;
};

// A missing key throws from at() and so fails the test, instead of parsing an empty text.
Json storedBlob(const FakeStorage& storage, const std::string& key = kKey)
{
    return Json::parse(storage.items.at(key));
}

// Decodes twice, because each section sits in the blob as a JSON text inside a string:
// {"ui":"{\"theme\":\"dark\"}"} must be parsed once for the blob and once more for the section.
Json storedSection(const FakeStorage& storage, const std::string& section)
{
    return Json::parse(storedBlob(storage)[section].get<std::string>());
}

// Keeps the order in which the object holds its members, so the comparisons below check the
// written order as well as the names.
std::vector<std::string> memberNames(const Json& object)
{
    std::vector<std::string> names;
    for (const auto& [name, value] : object.items())
        names.push_back(name);
    return names;
}

TEST(StatePersistence, FirstStartWritesTheWholeBlobRightAway)
{
    FakeStorage storage;
    ProgramRun run(storage);
    EXPECT_FALSE(run.persistence.rehydrated());
    run.start();
    EXPECT_TRUE(run.persistence.rehydrated());
    EXPECT_EQ(run.rehydratedCalls, 1);
    EXPECT_EQ(storage.writes, 1);

    const std::string& text = storage.items.at(kKey);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const Json blob = Json::parse(text);
    EXPECT_EQ(memberNames(blob),
        (std::vector<std::string> { "request", "environment", "collection", "ui", "history", "favorites",
            "cookieJar", "recents", "workspaceSync", "_persist" }));
    // Compared as text, not as parsed JSON, so spacing and member order count too.
    EXPECT_EQ(blob["_persist"], R"({"version":-1,"rehydrated":true})");
    EXPECT_EQ(storedSection(storage, "history"), Json::parse(R"({"entries":[],"maxEntries":50})"));
    EXPECT_EQ(memberNames(storedSection(storage, "ui")),
        (std::vector<std::string> { "theme", "sidebarCollapsed", "sidebarWidth", "requestPaneShare",
            "activeSidebarPanel", "editorFontSize", "responseView", "requestPanelHeight", "showLineNumbers",
            "showMinimap", "wordWrap", "globalRequestSettings", "onboarding",
            "allowPrivateNetworkAddresses" }));
    EXPECT_TRUE(run.logLines.empty());
}

TEST(StatePersistence, ABurstOfOperationsIsOneWrite)
{
    FakeStorage storage;
    ProgramRun run(storage);
    run.start();
    // The executor does not run during the loop, so all ten changes wait for the same write.
    for (int i = 0; i < 10; ++i)
        run.store.dispatch(ops::collection::AddCollection { "C" + std::to_string(i), std::nullopt });
    EXPECT_EQ(storage.writes, 1) << "nothing is written while the burst runs";
    run.executor.runPending();
    EXPECT_EQ(storage.writes, 2);
    EXPECT_EQ(storedSection(storage, "collection")["collections"].size(), 10u);

    // The body cache is not persisted, and unchanged state is not written again.
    run.store.dispatch(ops::responseBodyCache::CacheBody { "id", "body" });
    run.store.dispatch(ops::collection::DeleteCollection { "no such id" });
    run.executor.runPending();
    EXPECT_EQ(storage.writes, 2);
    EXPECT_FALSE(storedBlob(storage).contains("responseBodyCache"));
}

TEST(StatePersistence, TypingInADraftIsGatheredIntoOneWriteWithinAQuarterSecond)
{
    FakeStorage storage;
    ProgramRun run(storage);
    run.start();
    const int before = storage.writes;
    // Keys arrive at 0, 50, 100 and 150 ms, and the loop ends at 200 ms with nothing written. The
    // further 100 ms bring the clock to 300 ms, past a quarter second from the first key, and one
    // write holds the last URL.
    for (const char* url : { "h", "ht", "htt", "http://x" }) {
        run.store.dispatch(ops::request::SetUrl { url });
        run.executor.advance(50ms);
    }
    EXPECT_EQ(storage.writes, before) << "keystrokes are not written one by one";
    run.executor.advance(100ms);
    EXPECT_EQ(storage.writes, before + 1);
    const Json request = storedSection(storage, "request");
    EXPECT_EQ(request["tabs"][0]["draft"]["url"], "http://x");

    // Another section's change does not wait for the draft's delay, and takes the draft along.
    run.store.dispatch(ops::request::SetMethod { "PUT" });
    // The clock is not advanced after this, so the write can only come from the theme change. The
    // new method must be in it, although the draft's own delay has not run out.
    run.store.dispatch(ops::ui::SetTheme { "dark" });
    run.executor.runPending();
    EXPECT_EQ(storage.writes, before + 2);
    EXPECT_EQ(storedSection(storage, "request")["tabs"][0]["draft"]["method"], "PUT");
}

TEST(StatePersistence, OpenTabsSurviveARestartAndAnEditJustBeforeShutDown)
{
    FakeStorage storage;
    std::vector<RequestTab> tabs;
    {
        ProgramRun run(storage);
        run.start();
        run.store.dispatch(ops::request::SetUrl { "http://first" });
        run.store.dispatch(ops::request::NewTab {});
        run.store.dispatch(ops::request::SetJsonBody { R"({"typed":true})" });
        // Copied before the run ends. Nothing runs the executor after the edits, so they reach the
        // storage only if ending the run writes them.
        tabs = run.store.state().request.tabs;
    }
    ProgramRun next(storage);
    next.start();
    EXPECT_EQ(next.store.state().request.tabs, tabs);
    // NewTab made the second tab the active one, and this must be restored along with the
    // contents.
    EXPECT_EQ(next.store.state().request.activeTabId, tabs[1].id);
}

TEST(StatePersistence, AStoredSingleDraftLoadsAsOneTab)
{
    FakeStorage storage;
    Request draft = makeEmptyRequest();
    draft.method = "POST";
    draft.url = "http://old";
    draft.sourceInfo = SourceInfo { "c1", "r1", "Old", {} };
    // Here the request section is a bare draft without a list of tabs. The restore must wrap it in
    // one tab and write it back in the tabbed form straight away.
    storage.items[kKey] = Json { { "request", Json(draft).dump() } }.dump();
    ProgramRun run(storage);
    run.start();
    const RequestState& restored = run.store.state().request;
    ASSERT_EQ(restored.tabs.size(), 1u);
    EXPECT_EQ(restored.activeTabId, restored.tabs[0].id);
    EXPECT_EQ(restored.draft(), draft);
    // The link to the item is kept, but the stored draft brings no saved copy to compare with, so
    // none may be made up.
    EXPECT_FALSE(restored.tabs[0].saved);
    EXPECT_EQ(storedSection(storage, "request")["tabs"][0]["draft"]["url"], "http://old");
}

TEST(StatePersistence, OperationsBeforeTheRestoreAreNotWritten)
{
    FakeStorage storage;
    // With the read unanswered, it is unknown what the storage holds. Writing now would replace it
    // with a state that is mostly defaults.
    storage.holdReads = true;
    ProgramRun run(storage);
    run.start();
    run.store.dispatch(ops::ui::SetTheme { "dark" });
    run.executor.runPending();
    EXPECT_EQ(storage.writes, 0);
}

// Puts content into each persisted section except the request tabs, choosing values that are easy
// to damage on the way: a character outside ASCII, a line break with quotes, a fractional width
// and optional members both set and unset. The State is returned by value, so it does not depend
// on the store that made it.
State richState(Store& store)
{
    store.dispatch(ops::environment::AddEnvironment { "Dev", {} });
    store.dispatch(
        ops::environment::AddVariable { store.state().environment.environments[0].id, "host", "h€" });
    store.dispatch(ops::collection::AddCollection { "API", "desc" });
    const std::string collection = store.state().collection.collections[0].id;
    store.dispatch(ops::collection::AddFolder { collection, std::nullopt, "Users", std::nullopt });
    Request request = makeEmptyRequest();
    request.method = "POST";
    request.body.raw = "line\n\"quoted\"";
    request.settings = RequestSettings {};
    request.settings->timeout_ms = 1500;
    store.dispatch(ops::collection::AddRequest { collection, std::nullopt, "Create", request });
    store.dispatch(ops::collection::ToggleFavorite { collection });
    store.dispatch(ops::ui::SetSidebarWidth { 321.5 });
    store.dispatch(ops::ui::SetHasSeenTour { true });
    HistoryEntry entry;
    entry.id = "h1";
    entry.request.method = "GET";
    entry.response = Response {};
    // The text is set so that its absence can be checked: after a restart the entry is expected
    // back with an empty response body.
    entry.response->body = "hello";
    entry.status = 200;
    store.dispatch(ops::history::AddHistoryEntry { entry });
    store.dispatch(ops::favorites::SaveRequest { "Saved", "d", request, true, { "t" } });
    store.dispatch(ops::cookieJar::AddCookiesFromHeader { "sid=1; Path=/; SameSite=Lax", "api.test" });
    store.dispatch(ops::recents::AddRecentItem { "r", "request", "Create", "API" });
    store.dispatch(ops::workspaceSync::LinkWorkspace { "/work/space" });
    store.dispatch(ops::workspaceSync::UpdateLastSyncTime { 99, 1234 });
    return store.state();
}

// Compares section by section so that a failure names the one that differs. The request tabs are
// left out and have a restart test of their own.
void expectSamePersistedSections(const State& a, const State& b)
{
    EXPECT_EQ(a.environment, b.environment);
    EXPECT_EQ(a.collection, b.collection);
    EXPECT_EQ(a.ui, b.ui);
    EXPECT_EQ(a.history, b.history);
    EXPECT_EQ(a.favorites, b.favorites);
    EXPECT_EQ(a.cookieJar, b.cookieJar);
    EXPECT_EQ(a.recents, b.recents);
    EXPECT_EQ(a.workspaceSync, b.workspaceSync);
}

TEST(StatePersistence, WhatIsWrittenReadsBackTheSame)
{
    FakeStorage storage;
    State written;
    {
        ProgramRun first(storage);
        first.start();
        written = richState(first.store);
        first.executor.runPending();
    }
    // Read only after the first run has ended, so anything written at its shutdown is included in
    // the comparison.
    const std::string blob = storage.items.at(kKey);
    ProgramRun second(storage);
    second.start();
    expectSamePersistedSections(second.store.state(), written);
    EXPECT_EQ(storage.items.at(kKey), blob) << "the rewrite after start-up is byte for byte the same";
    EXPECT_TRUE(second.store.state().history.entries[0].response->body.empty());
}

TEST(StatePersistence, ARestoredStateIsDecodedInTheBackgroundAndNotRewrittenUntilItChanges)
{
    FakeStorage storage;
    // Spacing no encoder would write shows whether a section's stored text was kept.
    const std::string collection = R"({"collections": [], "activeCollectionId": null})";
    storage.items[kKey] = Json {
        { "environment", R"({"environments":[],"activeEnvironmentId":null})" }, { "collection", collection },
        { "ui", R"({"theme":"dark"})" }
    }.dump();
    ManualExecutor executor;
    Store store(executor);
    Logger logger({}, {});
    // Collects the decoding tasks instead of running them, which lets the test look at the state
    // between reading the blob and decoding it.
    std::vector<std::function<void()>> background;
    PersistenceOptions options;
    options.decodeInBackground = [&](std::function<void()> task) { background.push_back(std::move(task)); };
    StatePersistence persistence(store, executor, storage, logger, {}, options);
    persistence.start();
    executor.runPending();
    EXPECT_FALSE(persistence.rehydrated()) << "decoding waits for the background";
    ASSERT_EQ(background.size(), 1u);
    // Plays the part of the background thread. Running the executor afterwards carries out what
    // the finished task handed back to it.
    background[0]();
    executor.runPending();
    ASSERT_TRUE(persistence.rehydrated());
    EXPECT_EQ(store.state().ui.theme, "dark");
    // Sections missing from the blob are written once; the stored ones are kept as they were.
    EXPECT_EQ(storage.writes, 1);
    EXPECT_EQ(storedBlob(storage)["collection"], collection);
    EXPECT_EQ(storedBlob(storage)["ui"], R"({"theme":"dark"})");
    EXPECT_TRUE(storedBlob(storage).contains("recents"));

    // Only the ui section is encoded anew. The collection text must keep its unusual spacing,
    // which shows that it was joined in as stored.
    store.dispatch(ops::ui::SetTheme { "light" });
    executor.runPending();
    EXPECT_EQ(storage.writes, 2);
    EXPECT_EQ(storedSection(storage, "ui")["theme"], "light");
    EXPECT_EQ(storedBlob(storage)["collection"], collection);
}

// A write after an edit only joins the stored sections: one that did not change goes back as it
// was stored, escapes included. A blob only the general reader takes (a repeated name) still
// writes back the same texts.
TEST(StatePersistence, AnUnchangedSectionIsWrittenBackAsItWasStored)
{
    const std::string collection
        = R"("{\"collections\":[{\"id\":\"c\",\"name\":\"Caf\u00e9 \/ \ud83d\ude00\",\"items\":[]}],\"activeCollectionId\":null}")";
    const std::string ui = R"("ui":"{\"theme\":\"dark\"}")";
    for (const bool repeatedName : { false, true }) {
        SCOPED_TRACE(repeatedName ? "general reader" : "fast reader");
        FakeStorage storage;
        // With repeatedName set, "ui" appears twice in the object, which sends the blob to the
        // general reader.
        storage.items[kKey] = "{" + std::string(repeatedName ? ui + "," : "") + R"("collection":)"
            + collection + "," + ui + "}";
        ProgramRun run(storage);
        run.start();
        ASSERT_EQ(run.store.state().collection.collections.size(), 1u);
        run.store.dispatch(ops::ui::SetTheme { "light" });
        run.executor.runPending();
        EXPECT_EQ(storedSection(storage, "ui")["theme"], "light");
        EXPECT_EQ(storedSection(storage, "collection")["collections"][0]["name"], "Caf\u00e9 / \U0001F600");
        // The exact spelling of the escapes is required only from the fast reader; for the general
        // reader the decoded name above is enough.
        if (!repeatedName) {
            EXPECT_THAT(storage.items.at(kKey), HasSubstr(R"("collection":)" + collection));
        }
    }
}

TEST(StatePersistence, UnknownMembersSurviveARestoreAndRewrite)
{
    FakeStorage storage;
    // Unknown members sit at three depths: inside one environment ("color"), in a section
    // ("pinned", "panelLayout") and as a whole section ("futureSection").
    Json blob = {
        { "environment",
            R"({"environments":[{"id":"e","name":"E","variables":{},"color":"red"}],"activeEnvironmentId":"e","pinned":["e"]})" },
        { "ui", R"({"theme":"dark","panelLayout":{"split":0.5}})" },
        { "futureSection", R"({"anything":1})" },
        { "_persist", R"({"version":-1,"rehydrated":true})" },
    };
    storage.items[kKey] = blob.dump();
    ProgramRun run(storage);
    run.start();
    // Changing both sections forces them to be encoded from the restored state. Without these
    // edits their stored texts could be written back as they were, and the test would not show
    // that the state itself carries the unknown members.
    run.store.dispatch(ops::ui::SetTheme { "light" });
    run.store.dispatch(ops::environment::AddVariable { "e", "k", "v" });
    run.executor.runPending();

    const Json environment = storedSection(storage, "environment");
    EXPECT_EQ(environment["pinned"], Json::parse(R"(["e"])"));
    EXPECT_EQ(environment["environments"][0]["color"], "red");
    // Unknown members are written after the known ones.
    EXPECT_EQ(memberNames(environment).back(), "pinned");
    EXPECT_EQ(storedSection(storage, "ui")["panelLayout"], Json::parse(R"({"split":0.5})"));
    EXPECT_EQ(storedSection(storage, "futureSection"), Json::parse(R"({"anything":1})"));
}

TEST(StatePersistence, AnOldUiSectionRestoresWithoutLaterMembers)
{
    FakeStorage storage;
    storage.items[kKey] = Json {
        { "ui", R"({"theme":"dark"})" },
        { "workspaceSync", R"({"linkedWorkspace":null,"syncInProgress":true,"lastApplyResult":null})" }
    }.dump();
    ProgramRun run(storage);
    run.start();
    const UiState& ui = run.store.state().ui;
    EXPECT_EQ(ui.theme, "dark");
    EXPECT_FALSE(ui.globalRequestSettings);
    EXPECT_FALSE(ui.onboarding);
    // With no settings in the request or the ui section, the effective values must fall back to
    // the defaults.
    EXPECT_EQ(effectiveRequestSettings(std::nullopt, ui), EffectiveRequestSettings {});
    // Stored as true, yet restored as false, since a sync from an earlier run cannot still be in
    // progress.
    EXPECT_FALSE(run.store.state().workspaceSync.syncInProgress);
    // A member that was absent stays absent and is not filled with a default on the way back.
    EXPECT_FALSE(storedSection(storage, "ui").contains("globalRequestSettings"));
}

// A collection section whose folders nest `depth` deep, as the stored text holds it.
std::string deepFolders(int depth)
{
    // Built as text, so that no deep Json value has to be created and encoded. Each folder opens
    // an object and an array and so adds two levels: a depth of 20,000 gives 40,000 levels, plus
    // four for the section, the list, the collection and its items. The closing "]}" is repeated
    // once per folder, and the last "]}]}" ends those four.
    std::string section = R"({"collections":[{"id":"c","name":"C","items":[)";
    for (int i = 0; i < depth; ++i)
        section += R"({"id":"f","name":"F","items":[)";
    for (int i = 0; i < depth; ++i)
        section += "]}";
    section += "]}]}";
    return Json { { "collection", section } }.dump();
}

TEST(StatePersistence, AnUnreadableBlobIsMovedAsideBeforeTheFirstWrite)
{
    // `why` only labels a failure, while `cause` must appear in the first log line. Cases that
    // leave it out accept any reason.
    struct Case {
        std::string stored;
        std::string why;
        std::string cause = {};
    };
    const std::vector<Case> cases = {
        { "{not json", "not JSON" },
        { R"({"collection":{"collections":[]}})", "a member that is not a text" },
        { R"({"collection":"{\"collections\":[{\"id\":5}]}"})", "a section of the wrong shape" },
        { R"({"history":"[1,2"})", "a section that does not parse" },
        { R"([])", "not an object" },
        { deepFolders(20'000), "folders nested 20,000 deep", "nested deeper than 256 levels" },
        { Json { { "ui",
                     R"({"theme":"dark","future":)" + std::string(100'000, '[') + std::string(100'000, ']')
                         + "}" } }
                .dump(),
            "an unknown member nested 100,000 deep", "nested deeper than 256 levels" },
        { std::string(100'000, '[') + std::string(100'000, ']'), "a blob nested 100,000 deep",
            "nested deeper than 256 levels" },
    };
    for (const Case& c : cases) {
        FakeStorage storage;
        storage.items[kKey] = c.stored;
        // The fixed clock decides the name of the copy: the same instant as in the log line, but
        // without the dashes and colons.
        ProgramRun run(storage, 1'704'164'645'678); // 2024-01-02T03:04:05.678Z
        run.start();
        EXPECT_TRUE(run.persistence.rehydrated()) << c.why;
        EXPECT_TRUE(run.store.state().collection.collections.empty()) << c.why;
        EXPECT_EQ(storage.items.at("persist:root.corrupt-20240102T030405.678Z"), c.stored) << c.why;
        EXPECT_TRUE(storedBlob(storage).contains("_persist")) << c.why;
        // Exactly two lines are expected, the first with the reason for the failure and the second
        // with the name of the copy, so that the data can be found again.
        ASSERT_EQ(run.logLines.size(), 2u) << c.why;
        EXPECT_EQ(
            run.logLines[0].rfind("2024-01-02T03:04:05.678Z [Brindlet:UI] [ERROR] Could not restore", 0), 0u);
        EXPECT_THAT(run.logLines[1], HasSubstr("persist:root.corrupt-20240102T030405.678Z"));
        EXPECT_THAT(run.logLines[0], HasSubstr(c.cause)) << c.why;
        // A blob that cannot be read is a problem of its content and not of the storage, so no
        // storage event may be raised.
        EXPECT_TRUE(run.quotaEvents.empty());
    }
}

TEST(StatePersistence, ABlobThatCannotBeMovedAsideIsNeverOverwritten)
{
    FakeStorage storage;
    storage.items[kKey] = "garbage";
    // With the move failing, the blob exists only under its original key. Writes must then stay
    // off for the whole run, even after the theme change below, and the user is told once.
    storage.moveError = Error::make("io", "disk unreadable");
    ProgramRun run(storage);
    run.start();
    run.store.dispatch(ops::ui::SetTheme { "dark" });
    run.executor.runPending();
    EXPECT_TRUE(run.persistence.rehydrated());
    EXPECT_EQ(storage.writes, 0);
    EXPECT_EQ(storage.items.at(kKey), "garbage");
    ASSERT_EQ(run.quotaEvents.size(), 1u);
    EXPECT_EQ(run.quotaEvents[0].error, "disk unreadable");
    EXPECT_EQ(run.quotaEvents[0].message, "Storage error occurred. Some data may not be saved.");
}

TEST(StatePersistence, AReadErrorStartsEmptyAndKeepsTheStoredFile)
{
    FakeStorage storage;
    storage.items[kKey] = "{}";
    storage.readError = Error::make("io", "permission denied");
    ProgramRun run(storage);
    run.start();
    EXPECT_TRUE(run.persistence.rehydrated());
    // The two entries are the stored text, moved to another name, and the fresh blob written in
    // its place: a read error does not prove that the old data is worthless.
    EXPECT_EQ(storage.items.size(), 2u);
    EXPECT_EQ(storage.writes, 1);
    EXPECT_THAT(run.logLines[0], HasSubstr("permission denied"));
}

TEST(StatePersistence, StartUpWaitsFiveSecondsAtMost)
{
    FakeStorage storage;
    storage.items[kKey] = Json { { "ui", R"({"theme":"dark"})" } }.dump();
    storage.holdReads = true;
    ProgramRun run(storage, 1'704'164'645'678);
    run.start();
    // One millisecond short of the limit the start must still be waiting; the next one completes
    // the five seconds and the program goes on with defaults.
    run.executor.advance(4999ms);
    EXPECT_FALSE(run.persistence.rehydrated());
    run.executor.advance(1ms);
    EXPECT_TRUE(run.persistence.rehydrated());
    EXPECT_EQ(run.rehydratedCalls, 1);
    EXPECT_EQ(run.store.state().ui.theme, "light");

    // A change made after giving up on the read must be held in memory, because the answer may
    // still bring data that has to be moved aside first.
    run.store.dispatch(ops::ui::SetEditorFontSize { 16 });
    run.executor.runPending();
    EXPECT_EQ(storage.writes, 0) << "the unread blob is not overwritten while its answer is pending";

    // The answer arrives after the limit. Its text goes to a copy named with the current time, 5
    // seconds after the start, so 05.678 has become 10.678. Only then is the waiting font size
    // written.
    storage.answerHeldReads(kKey);
    run.executor.runPending();
    EXPECT_EQ(run.store.state().ui.theme, "light") << "a late answer is not applied";
    EXPECT_EQ(
        storage.items.at("persist:root.unrestored-20240102T030410.678Z"), R"({"ui":"{\"theme\":\"dark\"}"})");
    EXPECT_EQ(storedSection(storage, "ui")["editorFontSize"], 16);
    // The late answer must not report a second restore.
    EXPECT_EQ(run.rehydratedCalls, 1);
}

TEST(StatePersistence, ALateEmptyAnswerLetsWritesStart)
{
    FakeStorage storage;
    storage.holdReads = true;
    ProgramRun run(storage);
    run.start();
    run.executor.advance(5000ms);
    // The answer says that nothing was stored, so there is nothing to move aside: writing may
    // begin, and the main key is the only entry.
    storage.answerHeldReads(kKey);
    run.executor.runPending();
    EXPECT_EQ(storage.writes, 1);
    EXPECT_EQ(storage.items.size(), 1u);
}

TEST(StatePersistence, AFailedWriteIsReportedAndTheNextChangeWritesEverything)
{
    FakeStorage storage;
    // Makes the very first write fail, the one that follows the restore, so no section has reached
    // the storage yet.
    storage.writeError = Error::make("quota", "QuotaExceededError");
    ProgramRun run(storage);
    run.start();
    ASSERT_EQ(run.quotaEvents.size(), 1u);
    EXPECT_EQ(run.quotaEvents[0].error, "QuotaExceededError");
    ASSERT_EQ(run.logLines.size(), 1u);
    EXPECT_THAT(
        run.logLines[0], HasSubstr("[Brindlet:UI] [ERROR] Error writing to storage: QuotaExceededError"));

    storage.writeError.reset();
    // Only the theme changes, but the whole blob is still owed after the failure: nine sections
    // and "_persist" make the ten names expected.
    run.store.dispatch(ops::ui::SetTheme { "dark" });
    run.executor.runPending();
    EXPECT_EQ(memberNames(storedBlob(storage)).size(), 10u);
    EXPECT_EQ(storedSection(storage, "ui")["theme"], "dark");
}

TEST(StatePersistence, AChangeMadeJustBeforeShutDownIsStillWritten)
{
    FakeStorage storage;
    {
        ProgramRun run(storage);
        run.start();
        // The run ends without the executor being run again, so the scheduled write never gets its
        // turn and ending the run has to do it.
        run.store.dispatch(ops::ui::SetTheme { "dark" });
    }
    EXPECT_EQ(storedSection(storage, "ui")["theme"], "dark");
}

TEST(StatePersistence, CallbacksAfterTheEndOfTheRunAreIgnored)
{
    FakeStorage storage;
    storage.holdReads = true;
    // Declared outside the inner block so that it outlives the persistence, as the storage does.
    // Both may still hold callbacks to an object that is gone.
    ManualExecutor executor;
    {
        Store store(executor);
        Logger logger({}, {});
        StatePersistence persistence(store, executor, storage, logger, {});
        persistence.start();
    }
    // Delivers the answer to a read whose requester no longer exists; it must be ignored without
    // touching the destroyed store or logger.
    storage.answerHeldReads(kKey);
    executor.runPending();
    // The timer that limits the wait at start-up must not be left behind either.
    EXPECT_EQ(executor.pendingTimers(), 0u);
}

} // namespace
} // namespace brindlet
