/*
 * Drives a HostBridge over real host commands in a temporary data folder and checks the answers,
 * the log lines and the bytes left on disk. An answer reaches its callback only once the queued
 * storage work is done and the manual executor has run its pending tasks, so the helpers wait
 * first and pump second. The host function handed to the bridge records each command name before
 * running it, which shows whether a command reached the host at all. Tests also write files behind
 * the bridge's back to set up broken folders and unreadable contents.
 */
#include "core/bridge/HostBridge.h"

#include "core/host/HostCommands.h"
#include "core/model/Json.h"
#include "core/model/Response.h"
#include "core/runtime/ManualExecutor.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

using namespace brindlet;
using brindlet::test::TempDir;
namespace stdfs = std::filesystem;

namespace {

using LogLine = std::pair<HostBridge::LogLevel, std::string>;

void writeBytes(const std::string& path, std::string_view bytes)
{
    // The stream is a temporary, so the file is flushed and closed when the statement ends and the
    // next read sees all the bytes. It creates no folders: the parent must exist already.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as empty text, so a comparison with non-empty bytes also proves that
    // the file exists.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The real command table over a temporary data folder, counting what reaches it.
class HostBridgeTest : public ::testing::Test {
protected:
    HostBridgeTest() { makeBridge(); }

    void makeBridge()
    {
        // Destroys the old bridge first; a plain assignment would build the new one while the old
        // one still worked on the same folder.
        m_bridge.reset();
        m_bridge = std::make_unique<HostBridge>(
            m_executor,
            [this](std::string_view name, const Json& args) {
                m_hostCalls.emplace_back(name);
                return m_commands.invoke(name, args);
            },
            dataDir(),
            [this](HostBridge::LogLevel level, std::string_view line) { m_log.emplace_back(level, line); });
    }

    std::string dataDir() const { return m_dir.file("data"); }
    // The key goes into the file name unchanged: "persist:root" is kept in
    // storage/persist:root.json under the data folder.
    std::string hostFile(const std::string& key) const { return dataDir() + "/storage/" + key + ".json"; }
    std::string fallbackFile(const std::string& key) const
    {
        return dataDir() + "/storage-fallback/" + key + ".json";
    }

    // Makes every host storage command fail: the storage folder's place is taken by a file.
    void breakHostStorage()
    {
        // The data folder may not exist before the first write, and the file that blocks the
        // storage folder needs it as its parent.
        stdfs::create_directories(dataDir());
        stdfs::remove_all(dataDir() + "/storage");
        writeBytes(dataDir() + "/storage", "not a folder");
    }

    // Sends one command and drives it to its answer. The callback must not run inside invoke,
    // which is checked before anything is pumped. Waiting has to come before runPending, or an
    // answer posted by the storage work could arrive after the only pump. When nothing answers, a
    // null result is returned so that the caller can go on without opening an empty optional.
    Result<Json> call(std::string_view name, const Json& args)
    {
        std::optional<Result<Json>> answer;
        m_bridge->invoke(name, args, [&](Result<Json> result) { answer = std::move(result); });
        EXPECT_FALSE(answer) << "answered before the caller's loop ran";
        m_bridge->waitForStorageWork();
        m_executor.runPending();
        EXPECT_TRUE(answer) << name << " never answered";
        return answer ? std::move(*answer) : Result<Json>(Json());
    }

    Json get(const std::string& key)
    {
        auto answer = call("get_stored_data", { { "key", key } });
        EXPECT_TRUE(answer) << answer.error().message;
        // An error becomes the text "<error>", so it cannot be mistaken for the null of a key that
        // has no value.
        return answer ? *answer : Json("<error>");
    }

    void set(const std::string& key, const std::string& value)
    {
        auto answer = call("set_stored_data", { { "key", key }, { "value", value } });
        // ASSERT_TRUE leaves only this helper, so the calling test carries on after a failed
        // write.
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_TRUE(answer->is_null());
    }

    // Works like call, but a move is a method of the bridge and not a named command.
    Result<Json> move(const std::string& from, const std::string& to)
    {
        std::optional<Result<Json>> answer;
        m_bridge->moveStoredData(from, to, [&](Result<Json> result) { answer = std::move(result); });
        m_bridge->waitForStorageWork();
        m_executor.runPending();
        EXPECT_TRUE(answer) << "the move never answered";
        return answer ? std::move(*answer) : Result<Json>(Json());
    }

    TempDir m_dir;
    ManualExecutor m_executor;
    // Built from dataDir(), which reads m_dir, so m_dir must stay declared above it.
    HostCommands m_commands { dataDir() };
    std::vector<std::string> m_hostCalls;
    std::vector<LogLine> m_log;
    // Declared last so that it is destroyed first, while the executor, commands and log that its
    // callbacks use still exist.
    std::unique_ptr<HostBridge> m_bridge;
};

TEST_F(HostBridgeTest, NeverWrittenKeyIsNull)
{
    EXPECT_EQ(get("persist:root"), Json());
    EXPECT_EQ(m_hostCalls, std::vector<std::string> { "get_stored_data" });
    EXPECT_TRUE(m_log.empty());
}

TEST_F(HostBridgeTest, SetThenGetAnswersTheTextFromTheHostFile)
{
    // JSON text comes back as one string and is not parsed, empty text stays distinct from null,
    // and multi-byte characters and line breaks survive unchanged.
    for (const std::string value : { "{\"a\":1}", "", "caf\xC3\xA9\nline two" }) {
        set("persist:root", value);
        EXPECT_EQ(get("persist:root"), Json(value));
        EXPECT_EQ(fileBytes(hostFile("persist:root")), value);
    }
    EXPECT_FALSE(stdfs::exists(dataDir() + "/storage-fallback"));
}

TEST_F(HostBridgeTest, RemoveForgetsTheKey)
{
    set("k", "v");
    auto removed = call("remove_stored_data", { { "key", "k" } });
    ASSERT_TRUE(removed);
    EXPECT_TRUE(removed->is_null());
    EXPECT_EQ(get("k"), Json());
    // Removing a key that never existed counts as success.
    EXPECT_TRUE(call("remove_stored_data", { { "key", "never-there" } }));
}

TEST_F(HostBridgeTest, StorageCommandsTakeEffectInTheOrderMade)
{
    // All 21 commands are queued before anything is waited for. The read is made last, so it must
    // see the twentieth write, "19", and its answer must be the last to arrive.
    std::vector<Result<Json>> answers;
    for (int i = 0; i < 20; ++i)
        m_bridge->invoke("set_stored_data", { { "key", "k" }, { "value", std::to_string(i) } },
            [&](Result<Json> answer) { answers.push_back(std::move(answer)); });
    m_bridge->invoke("get_stored_data", { { "key", "k" } },
        [&](Result<Json> answer) { answers.push_back(std::move(answer)); });
    m_bridge->waitForStorageWork();
    m_executor.runPending();
    ASSERT_EQ(answers.size(), 21u);
    ASSERT_TRUE(answers.back());
    EXPECT_EQ(*answers.back(), Json("19"));
}

TEST_F(HostBridgeTest, FailingHostWriteGoesToTheFallbackAndTheHostIsAskedAgain)
{
    breakHostStorage();
    set("persist:root", "kept");

    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].first, HostBridge::LogLevel::Error);
    EXPECT_NE(m_log[0].second.find("set_stored_data"), std::string::npos) << m_log[0].second;
    EXPECT_NE(m_log[0].second.find("Failed to write stored data: "), std::string::npos) << m_log[0].second;
    EXPECT_EQ(fileBytes(fallbackFile("persist:root")), "kept");
    struct stat info { };
    ASSERT_EQ(::stat(fallbackFile("persist:root").c_str(), &info), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    EXPECT_EQ(get("persist:root"), Json("kept"));
    // The read asks the host again although the write has just failed there; one failure does not
    // switch the host off.
    EXPECT_EQ(m_hostCalls, (std::vector<std::string> { "set_stored_data", "get_stored_data" }));

    // Once the host works again it takes the writes, and the fallback copy stops answering.
    stdfs::remove(dataDir() + "/storage");
    EXPECT_EQ(get("persist:root"), Json("kept")) << "the fallback copy is newer than the host's nothing";
    set("persist:root", "back home");
    // A successful host write removes the fallback copy, which would otherwise hold an older value
    // than the host.
    EXPECT_FALSE(stdfs::exists(fallbackFile("persist:root")));
    EXPECT_EQ(get("persist:root"), Json("back home"));
    EXPECT_EQ(fileBytes(hostFile("persist:root")), "back home");
}

TEST_F(HostBridgeTest, FallbackKeepsValuesInMemoryWhenItsFolderCannotBeWritten)
{
    breakHostStorage();
    // With files in the place of both folders, neither store can write to disk, so the value below
    // can only come from memory.
    writeBytes(dataDir() + "/storage-fallback", "not a folder either");
    set("persist:root", "in memory");
    EXPECT_EQ(get("persist:root"), Json("in memory"));
    auto removed = call("remove_stored_data", { { "key", "persist:root" } });
    ASSERT_TRUE(removed);
    EXPECT_EQ(get("persist:root"), Json());
}

TEST_F(HostBridgeTest, UnreadableStoredStateIsAnErrorNotAnEmptyStore)
{
    set("persist:root", "placeholder");
    // The bytes FF and FE never occur in UTF-8. The earlier set made the storage folder, so this
    // only replaces the contents.
    writeBytes(hostFile("persist:root"), "\xFF\xFE not text");

    auto answer = call("get_stored_data", { { "key", "persist:root" } });
    // A null here would look just like a key that was never written, so the caller has to get an
    // error.
    ASSERT_FALSE(answer);
    EXPECT_NE(answer.error().message.find("stream did not contain valid UTF-8"), std::string::npos)
        << answer.error().message;
    // The failed read leaves the file untouched, so its bytes can still be moved aside.
    EXPECT_EQ(fileBytes(hostFile("persist:root")), "\xFF\xFE not text");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_NE(m_log[0].second.find("get_stored_data"), std::string::npos);
}

TEST_F(HostBridgeTest, MovingKeepsUnreadableBytesUnderTheNewKey)
{
    set("persist:root", "placeholder");
    set("aside", "older aside copy");
    // The move has to carry bytes that cannot be read as text, and it replaces the older copy
    // under the new key.
    writeBytes(hostFile("persist:root"), "\xFF\xFE not text");

    auto moved = move("persist:root", "aside");
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(fileBytes(hostFile("aside")), "\xFF\xFE not text");
    EXPECT_EQ(get("persist:root"), Json());
    EXPECT_TRUE(move("never-there", "elsewhere"));
    EXPECT_FALSE(stdfs::exists(hostFile("elsewhere")));
    // The source is gone by now, and moving a missing key succeeds, so this refusal comes from the
    // new key's "../".
    EXPECT_FALSE(move("persist:root", "../escape"));
}

TEST_F(HostBridgeTest, MovingCarriesTheFallbackCopyToo)
{
    breakHostStorage();
    set("persist:root", "only in the fallback");
    // The host cannot take part here, yet the move succeeds because the fallback holds the value.
    ASSERT_TRUE(move("persist:root", "aside"));
    EXPECT_EQ(get("aside"), Json("only in the fallback"));
    EXPECT_EQ(get("persist:root"), Json());
}

TEST_F(HostBridgeTest, UnknownCommandsAnswerNullWithAWarningAndNeverReachTheHost)
{
    for (const std::string name : { "do_something", "read_file", "" }) {
        SCOPED_TRACE(name);
        // Cleared on each pass so that the single line expected below belongs to this name.
        m_log.clear();
        auto answer = call(name, { { "path", m_dir.file("x") } });
        ASSERT_TRUE(answer);
        EXPECT_TRUE(answer->is_null());
        ASSERT_EQ(m_log.size(), 1u);
        EXPECT_EQ(m_log[0], LogLine(HostBridge::LogLevel::Warning, "Unhandled command: " + name));
    }
    EXPECT_TRUE(m_hostCalls.empty());
}

TEST_F(HostBridgeTest, DestroyingTheBridgeFinishesTheWritesAlreadyMade)
{
    m_bridge->invoke("set_stored_data", { { "key", "k" }, { "value", "last words" } }, [](Result<Json>) {});
    // Nothing has waited for the write yet, so the destructor itself has to finish it before the
    // file is read.
    m_bridge.reset();
    EXPECT_EQ(fileBytes(hostFile("k")), "last words");
    m_executor.runPending(); // the answer still arrives safely after the bridge is gone
}

} // namespace
