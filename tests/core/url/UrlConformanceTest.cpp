// Runs the URL Standard's published conformance data against the parser. The data lives outside
// the repository; without it the tests skip.

#include "core/url/Url.h"
#include "core/url/UrlSearchParams.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace brindlet {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Cases where this parser knowingly differs from the data, keyed by input and base, each with why.
struct KnownDifference {
    std::string_view input;
    std::string_view base;
    std::string_view reason;
};

constexpr std::string_view kIdnaSymbols = "libidn2 applies the IDNA2008 code point table on top of UTS #46 "
                                          "and refuses symbols such as U+2603 SNOWMAN, "
                                          "which UTS #46 allows";

constexpr KnownDifference kKnownDifferences[] = {
    { "ftp://%e2%98%83", "", kIdnaSymbols },
    { "https://%e2%98%83", "", kIdnaSymbols },
};

std::optional<fs::path> testDataDir()
{
    if (const char* dir = std::getenv("BRINDLET_URL_TESTDATA"); dir && *dir)
        return fs::path(dir);
    const fs::path shared = fs::path(BRINDLET_SHARED_TESTDATA_DIR) / "url";
    if (fs::is_directory(shared))
        return shared;
    return std::nullopt;
}

std::optional<json> loadTestData(const std::string& name)
{
    const auto dir = testDataDir();
    if (!dir)
        return std::nullopt;
    std::ifstream in(*dir / name);
    if (!in)
        return std::nullopt;
    return json::parse(in);
}

#define LOAD_OR_SKIP(var, name)                                                                              \
    const std::optional<json> var = loadTestData(name);                                                      \
    if (!var)                                                                                                \
        GTEST_SKIP()                                                                                         \
            << name                                                                                          \
            << " not found; set BRINDLET_URL_TESTDATA to the folder of the URL Standard's test data";

const KnownDifference* knownDifference(std::string_view input, std::string_view base)
{
    for (const auto& known : kKnownDifferences) {
        if (known.input == input && known.base == base)
            return &known;
    }
    return nullptr;
}

// Compares one case; answers the first mismatch, or nothing when the parser agrees.
std::optional<std::string> checkCase(const json& test)
{
    const std::string input = test.at("input").get<std::string>();
    Result<Url> url = test.contains("base") && test.at("base").is_string()
        ? parseUrl(input, test.at("base").get<std::string>())
        : parseUrl(input);
    if (test.value("failure", false)) {
        if (url)
            return "expected failure, got " + url->href();
        return std::nullopt;
    }
    if (!url)
        return "expected " + test.at("href").get<std::string>() + ", failed: " + url.error().message;
    const std::pair<const char*, std::string> actual[] = {
        { "href", url->href() },
        { "protocol", url->protocol() },
        { "username", url->username() },
        { "password", url->password() },
        { "host", url->host() },
        { "hostname", url->hostname() },
        { "port", url->port() },
        { "pathname", url->pathname() },
        { "search", url->search() },
        { "hash", url->hash() },
        { "origin", url->origin() },
    };
    for (const auto& [key, value] : actual) {
        if (test.contains(key) && test.at(key).get<std::string>() != value)
            return std::string(key) + ": expected \"" + test.at(key).get<std::string>() + "\", got \"" + value
                + '"';
    }
    if (test.contains("searchParams")
        && test.at("searchParams").get<std::string>() != url->searchParams().toString())
        return "searchParams: got " + url->searchParams().toString();
    return std::nullopt;
}

TEST(UrlConformance, ParsesEveryCaseOfTheTestData)
{
    LOAD_OR_SKIP(data, "urltestdata.json");
    int checked = 0;
    for (const json& test : *data) {
        if (!test.is_object())
            continue;
        ++checked;
        const std::string input = test.at("input").get<std::string>();
        const std::string base
            = test.contains("base") && test.at("base").is_string() ? test.at("base").get<std::string>() : "";
        const auto mismatch = checkCase(test);
        const KnownDifference* known = knownDifference(input, base);
        if (mismatch && !known)
            ADD_FAILURE() << "input " << json(input).dump() << " base " << json(base).dump() << ": "
                          << *mismatch;
        if (!mismatch && known)
            ADD_FAILURE() << "input " << json(input).dump()
                          << " now passes; drop it from the known differences";
    }
    EXPECT_GT(checked, 0);
}

using Setter = void (Url::*)(std::string_view);

std::string getterValue(const Url& url, std::string_view key)
{
    const std::pair<std::string_view, std::string (Url::*)() const> getters[] = {
        { "href", &Url::href },
        { "protocol", &Url::protocol },
        { "host", &Url::host },
        { "hostname", &Url::hostname },
        { "port", &Url::port },
        { "pathname", &Url::pathname },
        { "search", &Url::search },
        { "hash", &Url::hash },
        { "origin", &Url::origin },
    };
    for (const auto& [name, getter] : getters) {
        if (name == key)
            return (url.*getter)();
    }
    return std::string(key == "username" ? url.username() : url.password());
}

TEST(UrlConformance, AppliesEverySetterCaseOfTheTestData)
{
    LOAD_OR_SKIP(data, "setters_tests.json");
    const std::pair<std::string_view, Setter> setters[] = {
        { "protocol", &Url::setProtocol },
        { "username", &Url::setUsername },
        { "password", &Url::setPassword },
        { "host", &Url::setHost },
        { "hostname", &Url::setHostname },
        { "port", &Url::setPort },
        { "pathname", &Url::setPathname },
        { "search", &Url::setSearch },
        { "hash", &Url::setHash },
    };
    int checked = 0;
    for (const auto& [name, setter] : setters) {
        for (const json& test : data->at(std::string(name))) {
            const std::string href = test.at("href").get<std::string>();
            const std::string newValue = test.at("new_value").get<std::string>();
            auto url = parseUrl(href);
            ASSERT_TRUE(url) << href;
            ((*url).*setter)(newValue);
            ++checked;
            for (const auto& [key, expected] : test.at("expected").items()) {
                EXPECT_EQ(getterValue(*url, key), expected.get<std::string>())
                    << "setting " << name << " of " << json(href).dump() << " to " << json(newValue).dump()
                    << ", " << key;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

// Only the UTF-8 outputs apply: this program writes every URL as UTF-8.
TEST(UrlConformance, PercentEncodesQueryAndFragmentAsUtf8)
{
    LOAD_OR_SKIP(data, "percent-encoding.json");
    int checked = 0;
    for (const json& test : *data) {
        if (!test.is_object() || !test.at("output").contains("utf-8"))
            continue;
        const std::string input = test.at("input").get<std::string>();
        const std::string expected = test.at("output").at("utf-8").get<std::string>();
        const auto url = parseUrl("https://doesnotmatter.invalid/?" + input + "#" + input);
        ASSERT_TRUE(url) << json(input).dump();
        EXPECT_EQ(url->search(), "?" + expected) << json(input).dump();
        EXPECT_EQ(url->hash(), "#" + expected) << json(input).dump();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

} // namespace
} // namespace brindlet
