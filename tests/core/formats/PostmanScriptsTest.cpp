#include "core/formats/PostmanScripts.h"
#include "core/formats/PostmanImport.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

struct Row {
    std::string target;
    std::string property;
    std::string op;
    std::string expected;
};

std::vector<Row> rowsOf(const ConvertedScript& script)
{
    std::vector<Row> rows;
    for (const Assertion& a : script.assertions)
        rows.push_back({ a.target, a.property, a.op, a.expected });
    return rows;
}

bool operator==(const Row& a, const Row& b)
{
    return a.target == b.target && a.property == b.property && a.op == b.op && a.expected == b.expected;
}

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.target << " " << row.property << " " << row.op << " " << row.expected;
}

TEST(PostmanScriptsTest, EachCommonPatternBecomesARow)
{
    const std::pair<std::string, Row> cases[] = {
        { "pm.response.to.have.status(201);", { "status", "", "equals", "201" } },
        { "pm.expect(pm.response.code).to.eql(200);", { "status", "", "equals", "200" } },
        { "pm.expect(pm.response.code).to.equal(204)", { "status", "", "equals", "204" } },
        { "pm.expect(pm.response.responseTime).to.be.below(500);",
            { "responseTime", "", "lessThan", "500" } },
        { "pm.response.to.have.header(\"Content-Type\");", { "header", "Content-Type", "exists", "" } },
        { "pm.expect(pm.response.headers.get('X-Id')).to.eql('a-1');",
            { "header", "X-Id", "equals", "a-1" } },
        { "pm.expect(pm.response.json().data[0].id).to.eql(7);",
            { "jsonPath", "$.data[0].id", "equals", "7" } },
        { "pm.expect(pm.response.json()[\"odd key\"]).to.eql(\"x \\\"y\\\"\");",
            { "jsonPath", "$['odd key']", "equals", "x \"y\"" } },
        { "pm.expect(pm.response.json().tags).to.include('new');",
            { "jsonPath", "$.tags", "contains", "new" } },
        { "pm.expect(pm.response.json().token).to.exist;", { "jsonPath", "$.token", "exists", "" } },
        { "pm.expect(pm.response.json().error).to.not.exist;", { "jsonPath", "$.error", "notExists", "" } },
        { "pm.expect(pm.response.json().items).to.be.an('array');",
            { "jsonPath", "$.items", "isType", "array" } },
        { "pm.expect(pm.response.text()).to.include(\"ok\");", { "body", "", "contains", "ok" } },
        { "pm.expect(pm.response.json().name).to.match(/^A\\w+$/);",
            { "jsonPath", "$.name", "matches", "^A\\w+$" } },
    };
    for (const auto& [line, row] : cases) {
        const ConvertedScript script = convertTestScript({ line });
        EXPECT_EQ(rowsOf(script), std::vector<Row> { row }) << line;
        EXPECT_TRUE(script.unconverted.empty()) << line;
    }
}

TEST(PostmanScriptsTest, TestBlocksNameTheirAssertionsAndAliasesAndCapturesAreRead)
{
    const ConvertedScript script = convertTestScript({
        "// login checks",
        "var jsonData = pm.response.json();",
        "pm.test(\"Status is OK\", function () {",
        "    pm.response.to.have.status(200);",
        "});",
        "pm.test('Has a token', () => { pm.expect(jsonData.auth.token).to.exist; });",
        "pm.environment.set(\"token\", jsonData.auth.token);",
        "pm.collectionVariables.set('requestId', pm.response.headers.get('X-Request-Id'));",
        "pm.variables.set(\"id\", pm.response.json().id);",
    });
    ASSERT_EQ(script.assertions.size(), 2u);
    EXPECT_EQ(script.assertions[0].name, "Status is OK");
    EXPECT_EQ(script.assertions[1].name, "Has a token");
    EXPECT_EQ(script.assertions[1].property, "$.auth.token");
    const std::vector<Capture> expected { { "token", "jsonPath", "$.auth.token", "environment", true, {} },
        { "requestId", "header", "X-Request-Id", "collection", true, {} },
        { "id", "jsonPath", "$.id", "environment", true, {} } };
    EXPECT_EQ(script.captures, expected);
    EXPECT_TRUE(script.unconverted.empty());
}

TEST(PostmanScriptsTest, WhatCannotBecomeARowIsKeptWholeAsText)
{
    const std::vector<std::string> kept {
        "pm.expect(pm.response.json().items.length).to.be.above(2) && console.log(1);",
        "postman.setNextRequest(\"Login\");",
        "pm.environment.set(\"when\", Date.now());",
        "pm.expect(pm.response.code).to.be.oneOf([200, 201]);",
        "pm.response.to.have.status(200); eval(pm.response.text());",
    };
    const ConvertedScript script = convertTestScript(kept);
    EXPECT_TRUE(
        script.assertions.empty()); // the half of the last line that was readable is not kept as a row
    EXPECT_TRUE(script.captures.empty());
    EXPECT_EQ(script.unconverted, kept);
}

TEST(PostmanScriptsTest, WrittenScriptsReadBackAsTheSameRows)
{
    std::vector<Assertion> assertions {
        { "Status is OK", "status", "", "equals", "200", true, {} },
        { "fast", "responseTime", "", "lessThan", "800", true, {} },
        { "typed", "header", "Content-Type", "contains", "json", true, {} },
        { "id", "jsonPath", "$.data[0]['odd key']", "equals", "42", true, {} },
        { "name", "jsonPath", "$.name", "notEquals", "say \"hi\"", true, {} },
        { "no error", "jsonPath", "$.error", "notExists", "", true, {} },
        { "list", "jsonPath", "$.items", "isType", "array", true, {} },
        { "pattern", "body", "", "matches", "id\\d+", true, {} },
        { "present", "header", "ETag", "exists", "", true, {} },
    };
    const std::vector<Capture> captures { { "token", "jsonPath", "$.auth.token", "environment", true, {} },
        { "etag", "header", "ETag", "collection", true, {} } };
    const ConvertedScript back = convertTestScript(writeTestScript(assertions, captures));
    EXPECT_TRUE(back.unconverted.empty()) << back.unconverted.front();
    EXPECT_EQ(back.assertions, assertions);
    EXPECT_EQ(back.captures, captures);
}

TEST(PostmanScriptsTest, AnImportedCollectionKeepsItsTestsAndListsWhatStaysText)
{
    const Json document = Json::parse(R"({
        "info": {"name": "Shop", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},
        "item": [{"name": "Login", "request": {"method": "POST", "url": "https://api.test/login"},
            "event": [{"listen": "prerequest", "script": {"exec": ["pm.environment.set(\"t\", Date.now());"]}},
                {"listen": "test", "script": {"exec": "pm.response.to.have.status(200);\npm.environment.set(\"token\", pm.response.json().token);\nconsole.log(pm.response.text());"}}]}]
    })");
    const auto imported = convertPostmanCollection(document);
    ASSERT_TRUE(imported) << imported.error().message;
    const Request& login = imported->collection.items.at(0).requestItem().request;
    ASSERT_TRUE(login.assertions);
    EXPECT_EQ(login.assertions->size(), 1u);
    ASSERT_TRUE(login.captures);
    EXPECT_EQ(login.captures->at(0).variable, "token");
    EXPECT_EQ(
        login.unconvertedScript, "console.log(pm.response.text());"); // pre-request scripts are not tests
    EXPECT_EQ(imported->notConverted,
        std::vector<std::string> { "The request \"Login\" keeps 1 script line that could not be converted" });
}

} // namespace
} // namespace brindlet
