/*
 * Checks a store that keeps each value in a file of its own, storage/<key>.json below the data
 * folder, and answers through callbacks on a worker thread. The helpers get, set and move make one
 * call and block until its answer arrives, so most tests read as plain steps. Between those steps
 * the tests look at the files directly, or plant bytes the store would not write itself. The last
 * two tests leave out the waiting to pin the order of calls and what destruction does with calls
 * still queued.
 */
#include "core/host/KeyValueStorage.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

using namespace brindlet;
using brindlet::test::TempDir;
namespace stdfs = std::filesystem;

namespace {

std::string fileBytes(const std::string& path)
{
    // A file that cannot be opened reads as an empty text, so an empty result does not prove that
    // the file exists.
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeBytes(const std::string& path, std::string_view bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes are there for the
    // next line of the test.
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t permissionsOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type bits that stat mixes in, so the result can be compared with a plain
    // 0600.
    return info.st_mode & 07777;
}

// Each call answers on the storage's worker; these wait for the answer.
Result<std::optional<std::string>> get(KeyValueStorage& storage, std::string key)
{
    // The callback refers to this local, which is fine only because the function waits for the
    // answer before it returns. Calling it from a storage callback would block the very thread
    // that has to answer.
    std::promise<Result<std::optional<std::string>>> answer;
    storage.getItem(
        std::move(key), [&](Result<std::optional<std::string>> value) { answer.set_value(value); });
    return answer.get_future().get();
}

Result<void> set(KeyValueStorage& storage, std::string key, std::string value)
{
    // A promise takes one value only, so a callback run twice would throw instead of passing
    // unnoticed.
    std::promise<Result<void>> answer;
    storage.setItem(std::move(key), std::move(value), [&](Result<void> done) { answer.set_value(done); });
    return answer.get_future().get();
}

Result<void> move(KeyValueStorage& storage, std::string from, std::string to)
{
    std::promise<Result<void>> answer;
    storage.moveItem(std::move(from), std::move(to), [&](Result<void> done) { answer.set_value(done); });
    return answer.get_future().get();
}

} // namespace

TEST(KeyValueStorage, NeverWrittenKeyIsNullAndCreatesTheStorageFolder)
{
    TempDir dir;
    KeyValueStorage storage(dir.file("not/yet/there"));
    auto value = get(storage, "persist:root");
    ASSERT_TRUE(value) << value.error().message;
    // Success without a value means the key was never written; a failed read is an error instead.
    EXPECT_FALSE(value->has_value());
    // The read alone creates the storage folder with all of its missing parents.
    EXPECT_TRUE(stdfs::is_directory(dir.file("not/yet/there/storage")));
}

TEST(KeyValueStorage, ValuesRoundTripByteForByte)
{
    // An empty text is a value like any other, and neither line endings nor multi-byte characters
    // may be converted on the way.
    const std::string values[] = {
        "",
        "{\"a\":1}",
        "line one\nline two\r\n\n",
        "caf\xC3\xA9 \xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
        std::string(100'000, 'x'),
    };
    TempDir dir;
    KeyValueStorage storage(dir.path().string());
    for (const auto& value : values) {
        ASSERT_TRUE(set(storage, "k", value));
        auto back = get(storage, "k");
        // Both layers are checked before **back: whether the read succeeded and whether it found a
        // value.
        ASSERT_TRUE(back && back->has_value()) << value.substr(0, 20);
        EXPECT_EQ(**back, value);
        EXPECT_EQ(fileBytes(dir.file("storage/k.json")), value);
    }
}

TEST(KeyValueStorage, KeyNamesTheFileOwnerOnlyWithNoTemporaryFileLeft)
{
    TempDir dir;
    stdfs::create_directories(dir.file("storage"));
    writeBytes(dir.file("storage/persist:root.json"), "old");
    // The old file is readable by others, so the 0600 expected below cannot be taken over from it.
    stdfs::permissions(dir.file("storage/persist:root.json"), stdfs::perms(0644));

    KeyValueStorage storage(dir.path().string());
    ASSERT_TRUE(set(storage, "persist:root", "{\"token\":\"secret\"}"));
    EXPECT_EQ(fileBytes(dir.file("storage/persist:root.json")), "{\"token\":\"secret\"}");
    EXPECT_EQ(permissionsOf(dir.file("storage/persist:root.json")), 0600u);
    // Exactly one entry means the old file was replaced and no helper file stayed beside it.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.file("storage")), stdfs::directory_iterator()), 1);
}

TEST(KeyValueStorage, KeysThatWouldNameAnotherPlaceAreRefused)
{
    TempDir dir;
    stdfs::create_directories(dir.file("data"));
    KeyValueStorage storage(dir.file("data"));
    // The length of 3 keeps the zero byte in the key; as a C string it would end after "a" and
    // name a different file.
    const std::string keys[] = { "", ".", "..", "../escape", "a/b", "/abs", std::string("a\0b", 3) };
    for (const auto& key : keys) {
        // rfind with start 0 can match only at the beginning, so a result of 0 means the message
        // starts with this text.
        EXPECT_EQ(
            set(storage, key, "x").error().message.rfind("Failed to write stored data: invalid key", 0), 0u);
        EXPECT_EQ(get(storage, key).error().message.rfind("Failed to read stored data: invalid key", 0), 0u);
        EXPECT_EQ(
            move(storage, key, "aside").error().message.rfind("Failed to move stored data: invalid key", 0),
            0u);
        // The target key is checked like the source key, here with a source that is valid.
        EXPECT_EQ(
            move(storage, "k", key).error().message.rfind("Failed to move stored data: invalid key", 0), 0u);
    }
    // Refused before anything is touched: not even the storage folder is made.
    EXPECT_TRUE(stdfs::is_empty(dir.file("data")));
    // The data folder itself is the single entry, so no key reached its parent either.
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), stdfs::directory_iterator()), 1);
}

TEST(KeyValueStorage, FailuresArePassedOnWithTheirPrefixNeverAnsweredAsNothingStored)
{
    TempDir dir;
    // A folder takes the place of the file for the key "folder", which makes reading, writing and
    // moving onto that key fail.
    stdfs::create_directories(dir.file("storage/folder.json"));
    writeBytes(dir.file("storage/latin1.json"), "caf\xE9");
    writeBytes(dir.file("blocked"), "a file where the data folder should be");
    KeyValueStorage storage(dir.path().string());

    // A state that cannot be read must not look like a fresh start that the next save overwrites.
    EXPECT_EQ(get(storage, "latin1").error().message,
        "Failed to read stored data: stream did not contain valid UTF-8");
    // The failed read leaves the bytes as they were, so they can still be recovered.
    EXPECT_EQ(fileBytes(dir.file("storage/latin1.json")), "caf\xE9");
    EXPECT_EQ(
        get(storage, "folder").error().message, "Failed to read stored data: Is a directory (os error 21)");
    EXPECT_EQ(set(storage, "folder", "x").error().message,
        "Failed to write stored data: Is a directory (os error 21)");
    // The write that could not replace the folder has removed its temporary file.
    EXPECT_FALSE(stdfs::exists(dir.file("storage/folder.json.tmp")));
    EXPECT_EQ(move(storage, "latin1", "folder").error().message,
        "Failed to move stored data: Is a directory (os error 21)");

    // Without a data folder every key fails, even a valid one.
    KeyValueStorage nowhere(std::nullopt);
    EXPECT_EQ(get(nowhere, "k").error().message, "Failed to get app data directory");
    KeyValueStorage blocked(dir.file("blocked"));
    EXPECT_EQ(set(blocked, "k", "v").error().message, "Failed to create storage directory");
}

TEST(KeyValueStorage, MovingKeepsUnreadableBytesUnderTheNewKey)
{
    TempDir dir;
    KeyValueStorage storage(dir.path().string());
    ASSERT_TRUE(set(storage, "aside", "older aside copy"));
    // Lets the store create the file first; the next line swaps in bytes that get would refuse,
    // since FF never occurs in UTF-8.
    ASSERT_TRUE(set(storage, "persist:root", "placeholder"));
    writeBytes(dir.file("storage/persist:root.json"), "\xFF\xFE not text");

    ASSERT_TRUE(move(storage, "persist:root", "aside"));
    // The move handles the file without reading it as text, and replaces the older value under the
    // target key.
    EXPECT_EQ(fileBytes(dir.file("storage/aside.json")), "\xFF\xFE not text");
    EXPECT_FALSE(get(storage, "persist:root").value().has_value());
    EXPECT_TRUE(move(storage, "never-there", "elsewhere")) << "a key without a value moves nothing";
    EXPECT_FALSE(stdfs::exists(dir.file("storage/elsewhere.json")));
}

TEST(KeyValueStorage, CallsTakeEffectInTheOrderMadeOffTheCallersThread)
{
    TempDir dir;
    KeyValueStorage storage(dir.path().string());
    // Filled on the worker without a lock. Reading it is sound only after the get below has
    // answered, because that call was made last and its answer orders the threads.
    std::vector<std::thread::id> answeredOn;
    // None of these calls is waited for, so 19 is the result only if they run in the order made.
    for (int i = 0; i < 20; ++i)
        storage.setItem(
            "k", std::to_string(i), [&](Result<void>) { answeredOn.push_back(std::this_thread::get_id()); });
    EXPECT_EQ(get(storage, "k").value(), "19");
    ASSERT_EQ(answeredOn.size(), 20u);
    EXPECT_NE(answeredOn.front(), std::this_thread::get_id());
}

TEST(KeyValueStorage, DestroyingItFinishesTheWritesAlreadyMade)
{
    TempDir dir;
    {
        // The inner scope destroys the store while writes may still be queued; the file is checked
        // only afterwards, when the last value must be on disk.
        KeyValueStorage storage(dir.path().string());
        for (int i = 0; i < 50; ++i)
            storage.setItem("k", "words " + std::to_string(i), [](Result<void>) {});
    }
    EXPECT_EQ(fileBytes(dir.file("storage/k.json")), "words 49");
}
