/*
 * Runs one script of calls against the in-memory file system and the real disk and requires the
 * same answers from both. Each result becomes a string through answerText, so errors, contents and
 * listings compare in one list, call by call. The other tests use the in-memory one alone: which
 * modification times a write moves, seen through snapshots taken before and after it, and a
 * failure planted for a single path.
 */
#include "core/host/MemoryFileSystem.h"
#include "core/host/LocalFileSystem.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace brindlet;
using brindlet::test::TempDir;

namespace {

// Times become a fixed word because two runs never share a clock reading; the comparison then
// covers just whether a time was given.
template <typename T> std::string answerText(const Result<T>& result)
{
    if (!result)
        return "error: " + result.error().message;
    if constexpr (std::is_void_v<T>)
        return "ok";
    else if constexpr (std::is_same_v<T, std::string>)
        return *result;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "a time";
    else {
        std::vector<DirEntry> entries = *result;
        // A disk lists entries in no fixed order, so they are sorted by name before they become
        // text.
        std::ranges::sort(entries, {}, &DirEntry::name);
        std::string text;
        for (const DirEntry& entry : entries)
            text += entry.name + (entry.is_dir ? "/ " : " ");
        return text;
    }
}

// The same calls on a disk below `root`, each answer as text.
std::vector<std::string> runScript(const FileSystem& files, const std::string& root)
{
    const auto at = [&](std::string_view relative) { return root + "/" + std::string(relative); };
    std::vector<std::string> answers;
    const auto note = [&](const auto& result) { answers.push_back(answerText(result)); };
    // The calls build on each other: later ones need the tree these leave behind, so moving a line
    // changes the answers after it.
    note(files.createDir(at("a/b/c")));
    note(files.createDir(at("a/b/c")));
    note(files.writeFile(at("a/f.json"), "{}"));
    note(files.writeFile(at("a/f.json"), "replaced"));
    note(files.writeFile(at("missing/f.json"), "x"));
    note(files.writeFile(at("a/f.json/x"), "x"));
    note(files.writeFile(at("a/b"), "x"));
    // The byte E9 followed by nothing is not valid UTF-8; the read further down shows how such
    // content is answered.
    note(files.writeFile(at("a/latin1.txt"), "caf\xE9"));
    note(files.createDir(at("a/f.json")));
    note(files.createDir(at("a/f.json/sub/deeper")));
    note(files.readFile(at("a/f.json")));
    note(files.readFile(at("a/latin1.txt")));
    note(files.readFile(at("a")));
    note(files.readFile(at("nope")));
    note(files.readFile(at("a/f.json/x")));
    note(files.readDir(at("a")));
    note(files.readDir(at("a/")));
    note(files.readDir(at("a/f.json")));
    note(files.readDir(at("nope")));
    note(files.folderMtime(at("a")));
    note(files.folderMtime(at("a/f.json")));
    note(files.folderMtime(at("nope")));
    for (const char* path : { "a", "a/f.json", "nope", "a/f.json/x" })
        answers.push_back(files.exists(at(path)) ? "exists" : "absent");
    note(files.removeFile(at("a/b")));
    note(files.removeFile(at("nope")));
    note(files.removeDir(at("a/f.json")));
    note(files.removeDir(at("nope")));
    // The first call made c inside this folder, so this asks about a folder that was created with
    // something in it.
    note(files.removeDir(at("a/b")));
    note(files.removeFile(at("a/f.json")));
    note(files.readDir(at("a")));
    return answers;
}

} // namespace

TEST(MemoryFileSystem, AnswersAsTheRealDiskDoesWithTheSameErrorTexts)
{
    TempDir dir;
    // The two roots differ, so an error text that named the full path would fail the comparison.
    const std::vector<std::string> real = runScript(LocalFileSystem(), dir.path().string());
    const std::vector<std::string> memory = runScript(MemoryFileSystem(), "/home/me");
    // Checked first, since the loop indexes both lists by the same number.
    ASSERT_EQ(memory.size(), real.size());
    for (std::size_t i = 0; i < real.size(); ++i)
        EXPECT_EQ(memory[i], real[i]) << "call " << i;
}

TEST(MemoryFileSystem, ChangesMoveTheTimesOfTheFileAndItsFolderOnly)
{
    MemoryFileSystem files;
    ASSERT_TRUE(files.createDir("/ws/one"));
    ASSERT_TRUE(files.createDir("/ws/two"));
    ASSERT_TRUE(files.writeFile("/ws/one/a.json", "a"));
    ASSERT_TRUE(files.writeFile("/ws/two/b.json", "b"));
    const auto before = files.snapshot();
    const std::int64_t newest = files.folderMtime("/ws").value();

    ASSERT_TRUE(files.writeFile("/ws/one/a.json", "a2"));
    const auto after = files.snapshot();
    EXPECT_GT(after.at("/ws/one/a.json").mtimeMs, before.at("/ws/one/a.json").mtimeMs);
    // The creating write and the replacing write both count.
    EXPECT_EQ(after.at("/ws/one/a.json").writes, 2);
    EXPECT_GT(after.at("/ws/one").mtimeMs, before.at("/ws/one").mtimeMs);
    EXPECT_EQ(after.at("/ws/two/b.json"), before.at("/ws/two/b.json"));
    EXPECT_EQ(after.at("/ws/two"), before.at("/ws/two"));
    // The changed file lies two levels down, so the time of a folder has to reflect what is below
    // its subfolders too.
    EXPECT_GT(files.folderMtime("/ws").value(), newest);
    EXPECT_EQ(files.folderMtime("/ws/two").value(), before.at("/ws/two/b.json").mtimeMs)
        << "the folder's own time is not counted";
}

TEST(MemoryFileSystem, PlantedFailuresAnswerForThatPathOnly)
{
    MemoryFileSystem files;
    ASSERT_TRUE(files.createDir("/ws"));
    files.failOn("/ws/full.json", Error::make("os_error", "No space left on device (os error 28)"));
    EXPECT_EQ(files.writeFile("/ws/full.json", "x").error().message, "No space left on device (os error 28)");
    // The refused write must leave no empty file behind.
    EXPECT_FALSE(files.exists("/ws/full.json"));
    EXPECT_TRUE(files.writeFile("/ws/other.json", "x"));
}
