// What only the real disk shows: files replaced whole by renaming, the files a save leaves
// alone kept as they were, and failures that leave no temporary file and no shortened file.
// Everything else about the workspace folder is tested against the disk in memory.

#include "WorkspaceTestSupport.h"

#include "core/host/OsError.h"
#include "core/workspace/WorkspaceWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

namespace brindlet {
namespace {

using namespace test;

// Milliseconds. Later saves pass kNow + 60'000, one minute on, so they do not share the first
// save's time.
constexpr std::int64_t kNow = 1'700'000'000'123;

// Tells whether a file was touched: replacing it by a rename brings another inode, and writing
// into it in place moves the modification time.
struct FileIdentity {
    ino_t inode = 0;
    std::int64_t mtimeNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Gives zeros when the file cannot be examined, so a file that has vanished also differs from its
// earlier identity. The time is kept in nanoseconds: 2 s and 5 ns become 2'000'000'005.
FileIdentity identityOf(const std::string& path)
{
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return { info.st_ino,
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec };
}

// Keeps new entries out of a folder for as long as it lives: by its mode for a user, by the
// immutable flag for root (whom modes do not stop). `error` is what a write then fails with;
// empty when neither works here.
class LockedFolder {
public:
    explicit LockedFolder(std::string path)
        : m_path(std::move(path))
    {
        if (::geteuid() != 0) {
            // Without the write bit the folder accepts no new entries, which a user sees as
            // EACCES.
            if (::chmod(m_path.c_str(), 0555) == 0)
                error = osError(EACCES).message;
            return;
        }
        // An immutable folder refuses new entries even to root, with EPERM instead of EACCES.
        if (setImmutable(true))
            error = osError(EPERM).message;
    }
    // Lifts the lock the same way it was set. While it holds, nothing in the folder can be deleted
    // either, so cleaning up would fail.
    ~LockedFolder()
    {
        if (::geteuid() != 0)
            ::chmod(m_path.c_str(), 0755);
        else
            setImmutable(false);
    }
    // A copy would unlock the folder when it is destroyed, while the original still counts on the
    // lock.
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    std::string error;

private:
    // Returns false when the folder cannot be opened or the disk does not support these flags; the
    // constructor then leaves the error empty.
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        // Changes one bit of the flags just read, so the folder's other flags stay. If reading
        // failed, the next line does not write them back.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::string m_path;
};

class WorkspaceOnDiskTest : public ::testing::Test {
protected:
    std::string root() const { return temp.file("ws"); }
    std::string at(const std::string& relative) const { return root() + "/" + relative; }
    WorkspaceExportResult writeAll(std::int64_t nowMs = kNow) const
    {
        return WorkspaceWriter(disk, nowMs).writeWorkspaceFolder(root(), "My WS", { api }, { dev }, true);
    }
    std::vector<std::string> temporaryFiles() const
    {
        std::vector<std::string> found;
        for (const auto& [path, text] : readTree(disk, root()))
            if (path.ends_with(".tmp"))
                found.push_back(path);
        return found;
    }
    // Alters the second request and nothing else, so the following save has one file to replace,
    // logout.json.
    void changeLogout() { api.items[1].requestItem().request.url = "https://example.com/logout"; }

    TempDir temp;
    const FileSystem& disk = realFiles();
    Collection api = makeCollection("c1", "API", { requestNode("r1", "Login"), requestNode("r2", "Logout") });
    Environment dev = makeEnvironment("e1", "Dev", TextMap { { { "token", "secret" } } });
};

TEST_F(WorkspaceOnDiskTest, ARewriteReplacesTheChangedFileWholeAndLeavesTheOthersAsTheyWere)
{
    ASSERT_TRUE(writeAll().success);
    // Folders are left out, because renaming a file into a folder changes the folder's own
    // modification time.
    std::map<std::string, FileIdentity> before;
    for (const auto& [path, text] : readTree(disk, root()))
        if (text != "<dir>")
            before[path] = identityOf(at(path));
    const std::string oldLogout = textOf(disk, at("collections/api/logout.json"));
    // The open stream holds on to the old inode. Had the save truncated the file in place, this
    // reader would get new or shortened text.
    std::ifstream openedBefore(at("collections/api/logout.json"), std::ios::binary);

    changeLogout();
    ASSERT_TRUE(writeAll(kNow + 60'000).success);

    // A reader that opened the file before the save still reads the old text, whole.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(openedBefore), {}), oldLogout);
    EXPECT_EQ(Json::parse(textOf(disk, at("collections/api/logout.json")))["request"]["url"],
        "https://example.com/logout");
    std::vector<std::string> replaced;
    for (const auto& [path, identity] : before)
        if (identityOf(at(path)) != identity)
            replaced.push_back(path);
    EXPECT_EQ(replaced, std::vector<std::string> { "collections/api/logout.json" });
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(WorkspaceOnDiskTest, AFolderInAFilesPlaceFailsItsReplaceAndLeavesNoTemporaryFile)
{
    // Makes logout.json a folder with something in it, so a file cannot be renamed over it. Login
    // is written before it, the environments after.
    ASSERT_TRUE(disk.createDir(at("collections/api/logout.json/kept")));
    const WorkspaceExportResult result = writeAll();
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, osError(EISDIR).message);
    EXPECT_TRUE(disk.exists(at("collections/api/logout.json/kept")));
    EXPECT_TRUE(disk.exists(at("collections/api/login.json"))) << "what came before the failure stays";
    EXPECT_FALSE(disk.exists(at("environments"))) << "nothing after it is written";
    EXPECT_TRUE(temporaryFiles().empty());
}

TEST_F(WorkspaceOnDiskTest, AFolderThatRefusesWritesFailsTheSaveAndKeepsTheOldFileWhole)
{
    ASSERT_TRUE(writeAll().success);
    const std::string oldLogout = textOf(disk, at("collections/api/logout.json"));
    changeLogout();
    WorkspaceWriteResult result;
    {
        // The block ends the lock before the files are examined. GTEST_SKIP returns from the
        // function, and the destructor runs on that way out too.
        const LockedFolder locked(at("collections/api"));
        if (locked.error.empty())
            GTEST_SKIP() << "this disk cannot keep a folder from being written";
        result = WorkspaceWriter(disk, kNow + 60'000).writeCollection(api, { api }, root());
        EXPECT_EQ(result.error, locked.error);
    }
    EXPECT_FALSE(result.success);
    EXPECT_EQ(textOf(disk, at("collections/api/logout.json")), oldLogout);
    EXPECT_TRUE(temporaryFiles().empty());
}

} // namespace
} // namespace brindlet
