/*
 * Tests the storage adapter on top of a real HostBridge and HostCommands that keep their files in
 * a temporary folder. Calls answer through callbacks, which arrive once the storage work is
 * finished and the manual executor has run, so the helpers start a call, settle and then hand back
 * the answer. Some tests also damage or inspect the stored files directly.
 */
#include "core/bridge/BridgeStorageAdapter.h"

#include "core/host/HostCommands.h"
#include "core/model/Json.h"
#include "core/runtime/ManualExecutor.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

using namespace brindlet;
using brindlet::test::TempDir;

namespace {

class BridgeStorageAdapterTest : public ::testing::Test {
protected:
    // Runs the bridge's work and the answers it posted, as the owning event loop would.
    void settle()
    {
        // The work has to finish first, since it posts the answers; running the executor earlier
        // could find nothing to deliver.
        m_bridge.waitForStorageWork();
        m_executor.runPending();
    }

    Result<std::optional<std::string>> read(const std::string& key)
    {
        // The outer optional tells whether the callback ran, the Result whether the read worked,
        // and the inner optional whether the key exists. The callback writes to this local by
        // reference, so settle must come before the return.
        std::optional<Result<std::optional<std::string>>> answer;
        m_adapter.getItem(
            key, [&](Result<std::optional<std::string>> result) { answer = std::move(result); });
        settle();
        EXPECT_TRUE(answer);
        // A missing answer becomes an error, so the caller's assertion fails instead of an empty
        // optional being dereferenced.
        return answer ? std::move(*answer) : std::unexpected(Error::make("test", "no answer"));
    }

    Result<void> write(const std::string& key, const std::string& value)
    {
        std::optional<Result<void>> answer;
        m_adapter.setItem(key, value, [&](Result<void> result) { answer = std::move(result); });
        settle();
        EXPECT_TRUE(answer);
        return answer ? std::move(*answer) : std::unexpected(Error::make("test", "no answer"));
    }

    std::vector<std::string> errorLines() const
    {
        std::vector<std::string> lines;
        for (const auto& [level, line] : m_log) {
            if (level == HostBridge::LogLevel::Error)
                lines.push_back(line);
        }
        return lines;
    }

    // Declaration order matters: the bridge uses the folder, executor, commands and sink, and the
    // adapter uses the bridge. Members are destroyed in reverse, so the users go first.
    TempDir m_dir;
    ManualExecutor m_executor;
    HostCommands m_commands { m_dir.path().string() };
    std::vector<std::pair<HostBridge::LogLevel, std::string>> m_log;
    HostBridge::LogSink m_sink
        = [this](HostBridge::LogLevel level, std::string_view line) { m_log.emplace_back(level, line); };
    HostBridge m_bridge { m_executor,
        [this](std::string_view name, const Json& args) { return m_commands.invoke(name, args); },
        m_dir.path().string(), m_sink };
    BridgeStorageAdapter m_adapter { m_bridge, m_sink };
};

TEST_F(BridgeStorageAdapterTest, ReadsWritesAndRemoves)
{
    auto missing = read("persist:root");
    ASSERT_TRUE(missing);
    // An unknown key is a successful read with no value, not an error.
    EXPECT_FALSE(*missing);

    ASSERT_TRUE(write("persist:root", "{\"v\":1}"));
    auto back = read("persist:root");
    ASSERT_TRUE(back && *back);
    EXPECT_EQ(**back, "{\"v\":1}");

    std::optional<Result<void>> removed;
    m_adapter.removeItem("persist:root", [&](Result<void> result) { removed = result; });
    settle();
    ASSERT_TRUE(removed && *removed);
    auto gone = read("persist:root");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(*gone);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(BridgeStorageAdapterTest, WritesInFlightTakeEffectInOrder)
{
    // Nothing settles between these writes, so all ten are queued when the read is issued. The
    // read must see 9, not an earlier value or none.
    for (int i = 0; i < 10; ++i)
        m_adapter.setItem("k", std::to_string(i), [](Result<void>) {});
    auto last = read("k");
    ASSERT_TRUE(last && *last);
    EXPECT_EQ(**last, "9");
}

TEST_F(BridgeStorageAdapterTest, AFailedReadIsLoggedAndPassedOn)
{
    ASSERT_TRUE(write("persist:root", "placeholder"));
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is not a valid continuation byte, so the file
    // cannot be read as text.
    std::ofstream(m_dir.file("storage/persist:root.json"), std::ios::binary) << "\xC3\x28";

    auto answer = read("persist:root");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().message, "Failed to read stored data: stream did not contain valid UTF-8");
    const auto lines = errorLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Error getting stored data: " + answer.error().message);
}

TEST_F(BridgeStorageAdapterTest, MovingPutsTheUnreadableValueAsideSoAWriteCannotDestroyIt)
{
    ASSERT_TRUE(write("persist:root", "placeholder"));
    std::ofstream(m_dir.file("storage/persist:root.json"), std::ios::binary) << "\xC3\x28";

    std::optional<Result<void>> moved;
    m_adapter.moveItem("persist:root", "persist:root.corrupt", [&](Result<void> result) { moved = result; });
    settle();
    // The streamed message is evaluated only when the assertion fails, so a present result holds
    // an error there.
    ASSERT_TRUE(moved && *moved) << (moved ? moved->error().message : "no answer");
    ASSERT_TRUE(write("persist:root", "fresh"));

    // Reads the file directly, because the adapter would reject these bytes; they must have been
    // moved unchanged.
    std::ifstream aside(m_dir.file("storage/persist:root.corrupt.json"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), "\xC3\x28");
    auto fresh = read("persist:root");
    ASSERT_TRUE(fresh && *fresh);
    EXPECT_EQ(**fresh, "fresh");
}

} // namespace
