/*
 * Checks the file operations against real files in a temporary folder. Failures are compared by
 * their whole text, the system's message followed by its error number. Symbolic links run through
 * many tests: listing and removing deal with the link itself, while the existence check follows
 * it. The tests of the folder time set times by hand, after everything has been created, because
 * adding an entry changes the time of the folder that holds it.
 */
#include "core/host/LocalFileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace brindlet;
using brindlet::test::TempDir;
namespace stdfs = std::filesystem;

namespace {

void writeBytes(const std::string& path, std::string_view bytes)
{
    // A failure to open goes unreported, so the parent folder has to exist already.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const stdfs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : stdfs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The system lists entries in no fixed order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

void setMtime(const std::string& path, std::int64_t seconds, long nanoseconds)
{
    // The first entry is the access time and the second the modification time.
    const timespec times[2] = { { seconds, nanoseconds }, { seconds, nanoseconds } };
    // Sets the time of a link itself, which is the only way for a link whose target does not
    // exist. A failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

const LocalFileSystem kDisk;

constexpr const char* kMissing = "No such file or directory (os error 2)";
constexpr const char* kNotADirectory = "Not a directory (os error 20)";

} // namespace

TEST(LocalFileSystem, ReadDirListsHiddenEntriesAndDoesNotFollowLinks)
{
    TempDir dir;
    writeBytes(dir.file(".hidden"), "x");
    stdfs::create_directory(dir.file("sub"));
    stdfs::create_directory_symlink(dir.file("sub"), dir.file("link-to-sub"));

    auto entries = kDisk.readDir(dir.path().string());
    ASSERT_TRUE(entries) << entries.error().message;
    // Sorting fixes the positions used below; the dot of ".hidden" comes before letters.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, ".hidden");
    EXPECT_EQ((*entries)[0].path, dir.file(".hidden"));
    EXPECT_FALSE((*entries)[0].is_dir);
    EXPECT_EQ((*entries)[1].name, "link-to-sub");
    // The link points to a folder but is not reported as one, so a caller that descends into
    // folders will not go round in circles through links.
    EXPECT_FALSE((*entries)[1].is_dir);
    EXPECT_EQ((*entries)[2].name, "sub");
    EXPECT_TRUE((*entries)[2].is_dir);
}

TEST(LocalFileSystem, ReadDirJoinsWithoutDoublingATrailingSlash)
{
    TempDir dir;
    writeBytes(dir.file("a"), "");
    // The entry's path must come out as folder/a, not folder//a.
    auto entries = kDisk.readDir(dir.path().string() + "/");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().path, dir.file("a"));
}

TEST(LocalFileSystem, ReadDirReplacesInvalidUtf8InNames)
{
    TempDir dir;
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the \xFF escape.
    writeBytes(dir.file("a\xFF"
                        "b"),
        "");
    auto entries = kDisk.readDir(dir.path().string());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    // The invalid byte becomes U+FFFD, which is EF BF BD in UTF-8, so the name can be sent on as
    // text.
    EXPECT_EQ(entries->front().name,
        "a\xEF\xBF\xBD"
        "b");
    // The path gets the same replacement, so for such an entry it differs from the name on disk.
    EXPECT_EQ(entries->front().path,
        dir.file("a\xEF\xBF\xBD"
                 "b"));
}

TEST(LocalFileSystem, ReadDirOfEmptyMissingOrFileFolder)
{
    TempDir dir;
    stdfs::create_directory(dir.file("empty"));
    writeBytes(dir.file("file"), "x");

    auto empty = kDisk.readDir(dir.file("empty"));
    ASSERT_TRUE(empty);
    // An empty folder is a success with no entries, unlike the two errors below.
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(kDisk.readDir(dir.file("missing")).error().message, kMissing);
    EXPECT_EQ(kDisk.readDir(dir.file("file")).error().message, kNotADirectory);
}

TEST(LocalFileSystem, ReadFileRefusesInvalidUtf8ThatReadBinaryFileEncodes)
{
    TempDir dir;
    writeBytes(dir.file("latin1.txt"), "caf\xE9");
    writeBytes(dir.file("utf8.txt"), "caf\xC3\xA9\n");

    // In UTF-8 the byte E9 announces two more bytes, and here the file ends instead.
    EXPECT_EQ(kDisk.readFile(dir.file("latin1.txt")).error().message, "stream did not contain valid UTF-8");
    // The first three bytes give Y2Fm; the lone E9 is split into 111010 and 01 padded to 010000,
    // which gives 6Q and two padding signs.
    EXPECT_EQ(files::readBinaryFile(dir.file("latin1.txt")).value(), "Y2Fm6Q==");
    EXPECT_EQ(kDisk.readFile(dir.file("utf8.txt")).value(), "caf\xC3\xA9\n");
    EXPECT_EQ(kDisk.readFile(dir.file("missing")).error().message, kMissing);
    EXPECT_EQ(kDisk.readFile(dir.path().string()).error().message, "Is a directory (os error 21)");
}

TEST(LocalFileSystem, ReadBinaryFileUsesStandardPaddedBase64)
{
    struct Case {
        std::string bytes;
        std::string base64;
    };
    // One leftover byte needs two padding signs, two need one, and full groups of three need none.
    // The last case has a zero byte that must not end the data, and its final six bits, all ones,
    // give the / of the standard alphabet, where the URL variant has an underscore.
    const Case cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foobar", "Zm9vYmFy" },
        { std::string("\x00\xFB\xFF", 3), "APv/" },
    };
    TempDir dir;
    for (const auto& c : cases) {
        writeBytes(dir.file("f"), c.bytes);
        EXPECT_EQ(files::readBinaryFile(dir.file("f")).value(), c.base64) << c.base64;
    }
}

TEST(LocalFileSystem, WriteFileReplacesContentsAndLeavesNoTemporaryFile)
{
    TempDir dir;
    // Longer than the new contents, so a write that did not cut the old file would leave a tail
    // behind.
    writeBytes(dir.file("state.json"), "old and longer contents");

    ASSERT_TRUE(kDisk.writeFile(dir.file("state.json"), "new \xE2\x9C\x93"));
    EXPECT_EQ(kDisk.readFile(dir.file("state.json")).value(), "new \xE2\x9C\x93");
    // Lists the whole folder, so a temporary file under any name would be noticed.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "state.json" });
}

TEST(LocalFileSystem, WriteFileIntoMissingFolderFailsAndCreatesNothing)
{
    TempDir dir;
    auto written = kDisk.writeFile(dir.file("missing/state.json"), "x");
    ASSERT_FALSE(written);
    // Writing does not create missing parent folders; that is left to createDir.
    EXPECT_EQ(written.error().message, kMissing);
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

TEST(LocalFileSystem, WriteFileOverAFolderFailsAndRemovesItsTemporaryFile)
{
    TempDir dir;
    stdfs::create_directory(dir.file("taken"));
    auto written = kDisk.writeFile(dir.file("taken"), "x");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "Is a directory (os error 21)");
    // The folder is untouched and the temporary file is gone, although the write failed at the
    // point of replacing.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "taken" });
}

TEST(LocalFileSystem, CreateDir)
{
    TempDir dir;
    stdfs::create_directory(dir.file("existing"));
    writeBytes(dir.file("file"), "x");
    struct Case {
        std::string path;
        std::string error; // empty: success, and a folder is there afterwards
    };
    // Missing parents are created and an existing folder is a success, so the call can be
    // repeated. A file in the way gives one of two errors: "File exists" when it has the requested
    // name itself, "Not a directory" when it stands where a parent should be.
    const Case cases[] = {
        { dir.file("a/b/c"), "" },
        { dir.file("trailing/slash/"), "" },
        { dir.file("existing"), "" },
        { dir.file("file"), "File exists (os error 17)" },
        { dir.file("file/below"), kNotADirectory },
    };
    for (const auto& c : cases) {
        auto created = kDisk.createDir(c.path);
        if (c.error.empty()) {
            // The text after << is evaluated only when the check fails, so error() is not called
            // on a success.
            EXPECT_TRUE(created) << c.path << ": " << created.error().message;
            EXPECT_TRUE(stdfs::is_directory(c.path)) << c.path;
        } else {
            ASSERT_FALSE(created) << c.path;
            EXPECT_EQ(created.error().message, c.error) << c.path;
        }
    }
}

TEST(LocalFileSystem, RemoveDirRemovesTheTreeButNotWhatLinksInsidePointTo)
{
    TempDir dir;
    stdfs::create_directories(dir.file("tree/a/b"));
    writeBytes(dir.file("tree/a/b/f"), "x");
    writeBytes(dir.file("tree/.hidden"), "x");
    stdfs::create_directories(dir.file("outside"));
    writeBytes(dir.file("outside/keep"), "x");
    // Placed below the top level, so the rule for links has to hold throughout the descent: the
    // link goes, the folder it points to keeps its file.
    stdfs::create_directory_symlink(dir.file("outside"), dir.file("tree/a/link"));

    ASSERT_TRUE(kDisk.removeDir(dir.file("tree")));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "outside" });
    EXPECT_TRUE(stdfs::exists(dir.file("outside/keep")));
}

TEST(LocalFileSystem, RemoveDirAndRemoveFileRefuseTheWrongKind)
{
    TempDir dir;
    stdfs::create_directory(dir.file("folder"));
    writeBytes(dir.file("file"), "x");
    stdfs::create_directory_symlink(dir.file("folder"), dir.file("link"));

    EXPECT_EQ(kDisk.removeDir(dir.file("missing")).error().message, kMissing);
    EXPECT_EQ(kDisk.removeDir(dir.file("file")).error().message, kNotADirectory);
    // A link to a folder is refused like a file, so the contents of its target stay.
    EXPECT_EQ(kDisk.removeDir(dir.file("link")).error().message, kNotADirectory);
    EXPECT_EQ(kDisk.removeFile(dir.file("missing")).error().message, kMissing);
    EXPECT_EQ(kDisk.removeFile(dir.file("folder")).error().message, "Is a directory (os error 21)");
    // None of the refused calls has changed anything.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string> { "file", "folder", "link" }));

    // Removing the link succeeds because it is not a folder itself; the folder it pointed to is
    // still listed at the end.
    EXPECT_TRUE(kDisk.removeFile(dir.file("link")));
    EXPECT_TRUE(kDisk.removeFile(dir.file("file")));
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string> { "folder" });
}

TEST(LocalFileSystem, ExistsFollowsLinksAndNeverFails)
{
    TempDir dir;
    writeBytes(dir.file("file"), "x");
    stdfs::create_symlink(dir.file("file"), dir.file("good-link"));
    stdfs::create_symlink(dir.file("gone"), dir.file("dangling-link"));
    // A path that leads through a file and an empty path both answer false, although the system
    // reports errors for them.
    const std::pair<std::string, bool> cases[] = {
        { dir.file("file"), true },
        { dir.path().string(), true },
        { dir.file("good-link"), true },
        { dir.file("dangling-link"), false },
        { dir.file("missing"), false },
        { dir.file("file/below"), false },
        { "", false },
    };
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(kDisk.exists(path), exists) << path;
}

TEST(LocalFileSystem, FolderMtimeOfEmptyMissingAndFile)
{
    TempDir dir;
    stdfs::create_directory(dir.file("empty"));
    writeBytes(dir.file("file"), "x");
    // With no entries there is nothing to take a time from, so the answer is 0 and not the
    // folder's own time.
    EXPECT_EQ(kDisk.folderMtime(dir.file("empty")).value(), 0);
    EXPECT_EQ(kDisk.folderMtime(dir.file("missing")).error().message, kMissing);
    EXPECT_EQ(kDisk.folderMtime(dir.file("file")).error().message, kNotADirectory);
}

TEST(LocalFileSystem, FolderMtimeIsTheNewestEntryAtAnyDepthButNotTheFolderItself)
{
    TempDir dir;
    stdfs::create_directories(dir.file("root/a/b"));
    writeBytes(dir.file("root/a/b/deep.json"), "x");
    writeBytes(dir.file("root/top.json"), "x");
    // Its target does not exist, so only the link's own time can be read; the walk must not fail
    // on it.
    stdfs::create_symlink("/nonexistent", dir.file("root/a/dangling"));

    const std::int64_t base = 1'700'000'000;
    setMtime(dir.file("root/top.json"), base, 0);
    setMtime(dir.file("root/a/dangling"), base, 0);
    // The newest entry, three levels down. The answer is in milliseconds with the rest cut off:
    // 987,654,321 ns count as 987 ms.
    setMtime(dir.file("root/a/b/deep.json"), base + 50, 987'654'321);
    setMtime(dir.file("root/a/b"), base + 10, 0);
    setMtime(dir.file("root/a"), base + 20, 0);
    // By far the latest time, but it belongs to the folder asked about and must not count.
    setMtime(dir.file("root"), base + 1000, 0);
    EXPECT_EQ(kDisk.folderMtime(dir.file("root")).value(), (base + 50) * 1000 + 987);

    // A folder's own time counts: removing a file from a sub-folder raises the answer.
    setMtime(dir.file("root/a/b"), base + 60, 500'000);
    // The sub-folder is now ten seconds newer than the file inside it, and its 500,000 ns are half
    // a millisecond, which is cut to 0.
    EXPECT_EQ(kDisk.folderMtime(dir.file("root")).value(), (base + 60) * 1000);
}

TEST(LocalFileSystem, FolderMtimeSkipsSubFoldersThatCannotBeListed)
{
    // Sub-folders nested past the longest path the OS accepts cannot be opened by path; the
    // entries above them still count. Built relative to open folders, the only way to reach there.
    TempDir dir;
    stdfs::create_directory(dir.file("root"));
    // Each level adds 251 characters with its slash, so 20 levels come to more than 5,000, while
    // Linux accepts paths of up to 4,096 bytes.
    const std::string name(250, 'd');
    // levels[0] is the root and levels[n] the folder n levels below it, so levels[depth] is the
    // parent of the folder made at that depth.
    std::vector<int> levels { ::open(dir.file("root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) };
    for (int depth = 0; depth < 20; ++depth) {
        ASSERT_GE(levels.back(), 0);
        ASSERT_EQ(::mkdirat(levels.back(), name.c_str(), 0777), 0);
        levels.push_back(::openat(levels.back(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    }
    // Times are set once the chain stands: making a child folder touches its parent's time.
    for (int depth = 0; depth < 20; ++depth) {
        // Each deeper folder is one second newer, so the answer shows how far down the walk came.
        const timespec times[2] = { { 1'700'000'000 + depth, 0 }, { 1'700'000'000 + depth, 0 } };
        ASSERT_EQ(::utimensat(levels[depth], name.c_str(), times, 0), 0);
    }
    for (int fd : levels)
        ::close(fd);

    auto newest = kDisk.folderMtime(dir.file("root"));
    ASSERT_TRUE(newest) << newest.error().message;
    // At least the first sub-folder was counted, so meeting an unreachable one does not fail the
    // whole call.
    EXPECT_GE(*newest, 1'700'000'000'000);
    EXPECT_LT(*newest, 1'700'000'019'000); // the deepest folders were out of reach
    // Removal has to manage the same chain, including the folders whose full path is too long to
    // use.
    EXPECT_TRUE(kDisk.removeDir(dir.file("root")));
}
