#include "core/host/KeyValueStorage.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace brindlet;
using brindlet::test::TempDir;
namespace stdfs = std::filesystem;

namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

mode_t permissionsOf(const std::string& path)
{
    struct stat info { };
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

} // namespace

TEST(KeyValueStorage, NeverWrittenKeyIsNullAndCreatesTheStorageFolder)
{
    TempDir dir;
    KeyValueStorage storage(dir.file("not/yet/there"));
    auto value = storage.get("persist:root");
    ASSERT_TRUE(value) << value.error().message;
    EXPECT_FALSE(value->has_value());
    EXPECT_TRUE(stdfs::is_directory(dir.file("not/yet/there/storage")));
}

TEST(KeyValueStorage, ValuesRoundTripByteForByte)
{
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
        ASSERT_TRUE(storage.set("k", value));
        auto back = storage.get("k");
        ASSERT_TRUE(back && back->has_value()) << value.substr(0, 20);
        EXPECT_EQ(**back, value);
        EXPECT_EQ(fileBytes(dir.file("storage/k.json")), value);
    }
}

TEST(KeyValueStorage, KeyNamesTheFileOwnerOnlyWithNoTemporaryFileLeft)
{
    TempDir dir;
    stdfs::create_directories(dir.file("storage"));
    {
        std::ofstream(dir.file("storage/persist:root.json")) << "old";
    }
    stdfs::permissions(dir.file("storage/persist:root.json"), stdfs::perms(0644));

    KeyValueStorage storage(dir.path().string());
    ASSERT_TRUE(storage.set("persist:root", "{\"token\":\"secret\"}"));
    EXPECT_EQ(fileBytes(dir.file("storage/persist:root.json")), "{\"token\":\"secret\"}");
    EXPECT_EQ(permissionsOf(dir.file("storage/persist:root.json")), 0600u);
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.file("storage")), stdfs::directory_iterator()), 1);
}

TEST(KeyValueStorage, RemoveForgetsTheKeyAndAMissingKeyIsFine)
{
    TempDir dir;
    KeyValueStorage storage(dir.path().string());
    EXPECT_TRUE(storage.remove("never"));
    ASSERT_TRUE(storage.set("k", "v"));
    ASSERT_TRUE(storage.remove("k"));
    EXPECT_FALSE(stdfs::exists(dir.file("storage/k.json")));
    EXPECT_FALSE(storage.get("k").value().has_value());
}

TEST(KeyValueStorage, KeysThatWouldNameAnotherPlaceAreRefused)
{
    TempDir dir;
    stdfs::create_directories(dir.file("data"));
    KeyValueStorage storage(dir.file("data"));
    const std::string keys[] = { "", ".", "..", "../escape", "a/b", "/abs", std::string("a\0b", 3) };
    for (const auto& key : keys) {
        EXPECT_EQ(
            storage.set(key, "x").error().message.rfind("Failed to write stored data: invalid key", 0), 0u);
        EXPECT_EQ(storage.get(key).error().message.rfind("Failed to read stored data: invalid key", 0), 0u);
        EXPECT_EQ(
            storage.remove(key).error().message.rfind("Failed to remove stored data: invalid key", 0), 0u);
    }
    // Refused before anything is touched: not even the storage folder is made.
    EXPECT_TRUE(stdfs::is_empty(dir.file("data")));
    EXPECT_EQ(std::distance(stdfs::directory_iterator(dir.path()), stdfs::directory_iterator()), 1);
}

TEST(KeyValueStorage, FailuresCarryTheirPrefix)
{
    TempDir dir;
    stdfs::create_directories(dir.file("storage/folder.json"));
    {
        std::ofstream(dir.file("storage/latin1.json"), std::ios::binary) << "caf\xE9";
        std::ofstream(dir.file("blocked")) << "a file where the data folder should be";
    }
    KeyValueStorage storage(dir.path().string());

    EXPECT_EQ(storage.get("latin1").error().message,
        "Failed to read stored data: stream did not contain valid UTF-8");
    EXPECT_EQ(
        storage.get("folder").error().message, "Failed to read stored data: Is a directory (os error 21)");
    EXPECT_EQ(storage.set("folder", "x").error().message,
        "Failed to write stored data: Is a directory (os error 21)");
    EXPECT_FALSE(stdfs::exists(dir.file("storage/folder.json.tmp")));
    EXPECT_EQ(storage.remove("folder").error().message,
        "Failed to remove stored data: Is a directory (os error 21)");

    EXPECT_EQ(KeyValueStorage(std::nullopt).get("k").error().message, "Failed to get app data directory");
    EXPECT_EQ(KeyValueStorage(dir.file("blocked")).set("k", "v").error().message,
        "Failed to create storage directory");
}
