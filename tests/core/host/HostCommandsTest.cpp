#include "core/host/HostCommands.h"

#include "core/host/FileSystemCommands.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

using namespace brindlet;
using brindlet::test::TempDir;
using Json = nlohmann::ordered_json;
namespace stdfs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so the folder and the list of started programs
// begin empty.
class HostCommandsTest : public ::testing::Test {
protected:
    HostCommandsTest()
        : m_commands(
            m_dir.file("data"), [this](const std::string& program, const std::string& path) -> Result<void> {
                // Recorded before the refusal below, so the list holds attempts and not only
                // successes.
                m_started.push_back(program + " " + path);
                // An agreed path that lets a test see how a failed start is passed on.
                if (path == "/refuse")
                    return std::unexpected(Error::make("os_error", "Permission denied (os error 13)"));
                return {};
            })
    {
    }

    Json run(std::string_view name, const Json& args)
    {
        auto result = m_commands.invoke(name, args);
        // Reports the failure here because the null returned below looks just like the answer of a
        // command that has no result.
        EXPECT_TRUE(result) << name << ": " << result.error().message;
        return result ? *result : Json();
    }

    TempDir m_dir;
    std::vector<std::string> m_started;
    // Must stay the last member: it is built from m_dir, its callback writes to m_started, and
    // members are destroyed in reverse order, so both outlive it.
    HostCommands m_commands;
};

} // namespace

TEST_F(HostCommandsTest, AnswersEachCommandWithItsResultShape)
{
    const std::string folder = m_dir.file("ws");
    // Commands that have nothing to tell answer null.
    EXPECT_EQ(run("create_dir", { { "path", folder } }), Json());
    EXPECT_EQ(run("write_file", { { "path", folder + "/a.json" }, { "contents", "{}" } }), Json());
    EXPECT_EQ(run("read_file", { { "path", folder + "/a.json" } }), "{}");
    // The bytes 7B 7D of "{}" fill two thirds of a base64 group, hence the single = at the end.
    EXPECT_EQ(run("read_binary_file", { { "path", folder + "/a.json" } }), "e30=");
    // Comparing the dumped text also fixes the names and the order of the members.
    EXPECT_EQ(run("read_dir", { { "path", folder } }).dump(),
        R"([{"name":"a.json","path":")" + folder + R"(/a.json","is_dir":false}])");
    EXPECT_EQ(run("path_exists", { { "path", folder + "/a.json" } }), true);
    EXPECT_TRUE(run("get_folder_mtime", { { "path", folder } }).is_number_integer());
    EXPECT_EQ(run("remove_file", { { "path", folder + "/a.json" } }), Json());
    EXPECT_EQ(run("path_exists", { { "path", folder + "/a.json" } }), false);
    EXPECT_EQ(run("remove_dir", { { "path", folder } }), Json());

    EXPECT_EQ(run("get_stored_data", { { "key", "persist:root" } }), Json());
    // Storing an empty text is different from storing nothing: the read before it answers null,
    // the one after it "".
    EXPECT_EQ(run("set_stored_data", { { "key", "persist:root" }, { "value", "" } }), Json());
    EXPECT_EQ(run("get_stored_data", { { "key", "persist:root" } }), "");
    // The key is used as the file name unchanged, colon included.
    EXPECT_TRUE(stdfs::exists(m_dir.file("data/storage/persist:root.json")));
    EXPECT_EQ(run("remove_stored_data", { { "key", "persist:root" } }), Json());

    EXPECT_EQ(run("open_folder", { { "path", "/some folder" } }), Json());
    // The whole list is compared, so none of the earlier commands may have started a program.
    EXPECT_EQ(m_started, std::vector<std::string> { std::string(files::kFolderOpener) + " /some folder" });
}

TEST_F(HostCommandsTest, FailuresAnswerTheErrorText)
{
    auto missing = m_commands.invoke("read_file", { { "path", m_dir.file("missing") } });
    ASSERT_FALSE(missing);
    // The text of the failed file operation comes through without a prefix or the command's name.
    EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");

    auto refused = m_commands.invoke("open_folder", { { "path", "/refuse" } });
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "Permission denied (os error 13)");
}

TEST_F(HostCommandsTest, UnknownCommandsAndBadArgumentsRunNothing)
{
    // Named by most of the cases below, so its absence at the end shows that none of them wrote or
    // created it.
    const std::string target = m_dir.file("written");
    struct Case {
        std::string name;
        Json args;
        std::string error;
    };
    // Arguments are found by name, so an array with the right values in the right order still
    // counts as missing them. A null argument is missing as well, whereas a value of another type
    // is reported with the type it has.
    const Case cases[] = {
        { "delete_everything", { { "path", target } }, "Unknown command \"delete_everything\"" },
        { "", Json::object(), "Unknown command \"\"" },
        { "write_file", { { "path", target } }, "Command write_file is missing the argument \"contents\"" },
        { "write_file", { { "contents", "x" } }, "Command write_file is missing the argument \"path\"" },
        { "write_file", { { "path", target }, { "contents", 5 } },
            "Command write_file needs the argument \"contents\" as text, not number" },
        { "write_file", { { "path", target }, { "contents", nullptr } },
            "Command write_file is missing the argument \"contents\"" },
        { "write_file", Json::array({ target, "x" }),
            "Command write_file is missing the argument \"contents\"" },
        { "create_dir", { { "path", Json::array({ target }) } },
            "Command create_dir needs the argument \"path\" as text, not array" },
        { "set_stored_data", { { "key", "k" }, { "value", Json::object() } },
            "Command set_stored_data needs the argument \"value\" as text, not object" },
        { "open_folder", Json(), "Command open_folder is missing the argument \"path\"" },
    };
    for (const auto& c : cases) {
        auto result = m_commands.invoke(c.name, c.args);
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.error);
    }
    EXPECT_FALSE(stdfs::exists(target));
    // Building the commands does not create the data folder, and the set_stored_data case was
    // turned down before it could.
    EXPECT_FALSE(stdfs::exists(m_dir.file("data")));
    EXPECT_TRUE(m_started.empty());
}
