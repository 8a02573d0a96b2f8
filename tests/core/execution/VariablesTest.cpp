/*
 * Tests how {{name}} placeholders are found, resolved and reported, first in plain text and then
 * in whole requests. A VariableScope supplies the values from an optional environment and optional
 * built-in variables, with the environment winning when both know a name. resolveRequest returns a
 * resolved copy, or in strict mode an error that lists the placeholders left over;
 * listUnresolvedVariables gives the same kind of list with a location for each entry. The helpers
 * below build rows, environments and a request with a placeholder in nearly every member.
 */
#include "core/execution/Variables.h"
#include "core/execution/BuiltInVariables.h"
#include "core/model/Environment.h"
#include "core/model/Request.h"
#include "core/runtime/ManualExecutor.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Names = std::vector<std::string>;

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    return { std::move(key), std::move(value), enabled, {} };
}

Environment env(std::string name, std::vector<TextMap::Entry> variables)
{
    Environment environment;
    environment.id = "env-1";
    environment.name = std::move(name);
    environment.variables.entries = std::move(variables);
    return environment;
}

TEST(Placeholders, AreFoundLeftToRightWithTrimmedNames)
{
    // "{{}}" is no placeholder, but "{{  }}" is one whose name is empty after trimming. A single
    // brace inside the name spoils the match, while extra braces around a placeholder do not.
    // Trimming also removes the no-break space U+00A0 and the ideographic space U+3000.
    const std::pair<std::string_view, Names> cases[] = {
        { "{{ baseUrl }}/a", { "baseUrl" } },
        { "{{a}}{{b}}{{a}}", { "a", "b", "a" } },
        { "{{}}", {} },
        { "{{a}b}}", {} },
        { "{{{a}}}", { "a" } },
        { "{{  }}", { "" } },
        { "{{\t\n x \u00A0\u3000}}", { "x" } },
        { "{{a", {} },
        { "}}{{", {} },
        { "{{ä b}}", { "ä b" } },
        { "", {} },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(extractPlaceholders(text), expected) << text;
}

TEST(Placeholders, ResolveInOnePassLeavingUndefinedOnesAsWritten)
{
    // The entries cover special cases: a defined but empty value, a value that looks like a
    // placeholder, and an empty name, which "{{ }}" finds after trimming. "{{loop}}" must give
    // "{{host}}" and not "x", because inserted text is not scanned again.
    const Environment e
        = env("E", { { "host", "x" }, { "empty", "" }, { "loop", "{{host}}" }, { "", "blank" } });
    const VariableScope scope { &e };
    const std::pair<std::string_view, std::string_view> cases[] = {
        { "{{ host }}/a", "x/a" },
        { "{{Host}}/a", "{{Host}}/a" },
        { "[{{empty}}]", "[]" },
        { "{{loop}}", "{{host}}" },
        { "{{{host}}}", "{x}" },
        { "{{ missing }}-{{host}}", "{{ missing }}-x" },
        { "{{ }}", "blank" },
        { "plain", "plain" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(resolveText(text, scope), expected) << text;
    // Names are listed once per occurrence, so "Host" appears twice. "empty" is defined and
    // therefore not listed.
    EXPECT_EQ(findUnresolvedNames("{{host}}{{Host}}{{empty}}{{Host}}", scope), (Names { "Host", "Host" }));
    EXPECT_EQ(findUnresolvedNames("{{host}}", VariableScope {}), (Names { "host" }));
    EXPECT_EQ(resolveText("{{host}}", VariableScope {}), "{{host}}");
}

TEST(Placeholders, BuiltInsYieldToTheEnvironmentAndAreNeverUnresolved)
{
    // The clock counts milliseconds: $timestamp drops the last three digits to give whole seconds,
    // while $isoTimestamp keeps them as .456.
    ManualExecutor clock(1'700'000'123'456);
    const BuiltInVariables builtIns(clock);
    const Environment e = env("E", { { "$uuid", "mine" } });
    const VariableScope scope { &e, &builtIns };

    EXPECT_EQ(resolveText("{{$timestamp}}", scope), "1700000123");
    EXPECT_EQ(resolveText("{{ $isoTimestamp }}", scope), "2023-11-14T22:15:23.456Z");
    EXPECT_EQ(resolveText("{{$uuid}}", scope), "mine");
    // 36 characters are 32 hexadecimal digits and 4 hyphens. The second call must differ, as each
    // use makes a new value.
    const std::string guid = resolveText("{{$guid}}", scope);
    EXPECT_EQ(guid.size(), 36u);
    EXPECT_NE(guid, resolveText("{{$guid}}", scope));
    // The value is random, so many draws are checked against the range, which includes both 0 and
    // 1000.
    for (int i = 0; i < 200; ++i) {
        const int n = std::stoi(resolveText("{{$randomInt}}", scope));
        EXPECT_TRUE(n >= 0 && n <= 1000) << n;
    }
    EXPECT_EQ(findUnresolvedNames("{{$timestamp}}{{$nope}}", scope), (Names { "$nope" }));
    // Without the built-ins a name starting with "$" is an ordinary name.
    EXPECT_EQ(findUnresolvedNames("{{$timestamp}}", VariableScope { &e }), (Names { "$timestamp" }));
}

// Gives nearly every member a placeholder name of its own, so a result shows which member it came
// from. body.raw and bearerToken do not belong to the chosen body and auth types and are there to
// show that they are skipped. The API key is scanned beside basic auth because it has its own
// switch.
Request requestWithEverywhere()
{
    Request r;
    r.url = "{{base}}/{{path}}";
    r.headers = { row("{{hk}}", "{{hv}}"), row("X", "{{off}}", false) };
    r.params = { row("q", "{{pv}} {{pv}}") };
    r.bodyType = "json";
    r.body.json = R"({"a": "{{j}}"})";
    r.body.raw = "{{notScanned}}";
    AuthConfig auth;
    auth.type = "basic";
    auth.basicAuth = BasicAuth { "{{user}}", "{{pass}}", {} };
    auth.bearerToken = "{{notScannedEither}}";
    auth.apiKeyEnabled = true;
    auth.apiKey = ApiKey { "{{kn}}", "{{kv}}", "query", {} };
    r.auth = auth;
    return r;
}

TEST(UnresolvedVariables, ListEveryScannedMemberInOrderWithItsLocation)
{
    // Rows are numbered from 1, and the disabled second header is listed too. "pv" appears twice
    // because it stands twice in one value.
    const std::vector<UnresolvedVariable> expected = {
        { "base", "URL" },
        { "path", "URL" },
        { "hk", "Header #1 key" },
        { "hv", "Header #1 value" },
        { "off", "Header #2 value" },
        { "pv", "Query Param #1 value" },
        { "pv", "Query Param #1 value" },
        { "j", "JSON Body" },
        { "user", "Basic Auth Username" },
        { "pass", "Basic Auth Password" },
        { "kn", "API Key Name" },
        { "kv", "API Key Value" },
    };
    EXPECT_EQ(listUnresolvedVariables(requestWithEverywhere(), VariableScope {}), expected);

    // The form rows hold placeholders as well, but with the body type "raw" only the raw text is
    // listed.
    Request other;
    other.bodyType = "raw";
    other.body.raw = "{{r}}";
    other.body.formData = std::vector<FormDataRow> { { "{{f}}", "{{f}}", "text", true, std::nullopt, {} } };
    AuthConfig auth;
    auth.type = "oauth2";
    auth.oauth2 = OAuth2 { "{{tok}}", "Bearer", {} };
    other.auth = auth;
    EXPECT_EQ(listUnresolvedVariables(other, VariableScope {}),
        (std::vector<UnresolvedVariable> { { "r", "Raw Body" }, { "tok", "OAuth2 Access Token" } }));
}

TEST(ResolveRequest, StrictModeNamesEveryEntryAndTheEnvironment)
{
    Request r;
    r.url = "{{host}}/x";
    // An environment without variables still counts as selected, so the message ends with its name
    // and not with "No environment selected."
    const Environment staging = env("Staging", {});
    const auto withEnv = resolveRequest(r, VariableScope { &staging }, true);
    ASSERT_FALSE(withEnv);
    EXPECT_EQ(withEnv.error().message, "Unresolved environment variables: {{host}} in URL. \"Staging\".");

    // A disabled header is not exempt: its open placeholder is part of the strict mode error.
    r.headers = { row("A", "{{b}}", false) };
    const auto without = resolveRequest(r, VariableScope {}, true);
    ASSERT_FALSE(without);
    EXPECT_EQ(without.error().message,
        "Unresolved environment variables: {{host}} in URL, {{b}} in Header #1 value. No environment "
        "selected.");
    // Outside strict mode undefined placeholders are no error, and the request comes back equal to
    // what went in.
    EXPECT_EQ(resolveRequest(r, VariableScope {}, false).value(), r);
}

TEST(ResolveRequest, ResolvesEveryMemberOnACopy)
{
    Request r = requestWithEverywhere();
    // Both form lists are resolved although the body type is "json", while body.raw is not. In the
    // file row only the key changes; its value is a path and stays as typed.
    r.body.formData = std::vector<FormDataRow> {
        { "{{j}}", "{{j}}", "text", true, std::nullopt, {} },
        { "{{j}}", "/tmp/{{j}}", "file", true, "f", {} },
    };
    r.body.urlencoded = std::vector<KeyValueRow> { row("{{j}}", "{{j}}", false) };
    r.auth->basicAuth->extra = Json { { "kept", false } };
    r.auth->basicAuthToken = "{{j}}";
    const Environment e = env("E",
        { { "base", "https://h" }, { "path", "p" }, { "hk", "K" }, { "hv", "V" }, { "off", "O" },
            { "pv", "P" }, { "j", "J" }, { "user", "u" }, { "pass", "w" }, { "kn", "N" }, { "kv", "KV" } });
    // Kept for comparison, to show that resolving does not alter the request passed in.
    const Request original = r;
    const Request resolved = resolveRequest(r, VariableScope { &e }).value();
    EXPECT_EQ(r, original);

    EXPECT_EQ(resolved.url, "https://h/p");
    EXPECT_EQ(resolved.headers, (std::vector<KeyValueRow> { row("K", "V"), row("X", "O", false) }));
    EXPECT_EQ(resolved.params[0].value, "P P");
    EXPECT_EQ(resolved.body.json, "{\"a\": \"J\"}");
    EXPECT_EQ(resolved.body.raw, "{{notScanned}}");
    EXPECT_EQ((*resolved.body.formData)[0].value, "J");
    EXPECT_EQ((*resolved.body.formData)[1].key, "J");
    EXPECT_EQ((*resolved.body.formData)[1].value, "/tmp/{{j}}");
    EXPECT_EQ(*resolved.body.urlencoded, (std::vector<KeyValueRow> { row("J", "J", false) }));
    EXPECT_EQ(resolved.auth->basicAuth, (BasicAuth { "u", "w", {} }));
    EXPECT_EQ(resolved.auth->basicAuthToken, "{{j}}");
    EXPECT_EQ(resolved.auth->bearerToken, "{{notScannedEither}}");
    EXPECT_EQ(resolved.auth->apiKey, (ApiKey { "N", "KV", "query", {} }));
}

TEST(ResolveRequest, JsonBodyKeepsItsTextAndEscapesValuesPlacedInStrings)
{
    // The value of "q" holds a quote, a newline, a backslash and a control character, each of
    // which must be escaped inside a JSON string.
    const Environment e = env("E", { { "x", "5" }, { "k", "b" }, { "q", "say \"hi\"\n\\\x01" } });
    // What counts is whether a placeholder stands inside a string. In "\\" the second backslash is
    // itself escaped, so the next quote closes the string and the {{x}} after it goes in as a bare
    // 5.
    const std::pair<std::string_view, std::string_view> cases[] = {
        // Spacing, order, repeated names and number text as typed: a signed body still matches.
        { "{\"b\":1,  \"a\" :\n\t2,\"a\":3}", "{\"b\":1,  \"a\" :\n\t2,\"a\":3}" },
        { R"({"big":12345678901234567890123,"f":1.10,"e":2E-5})",
            R"({"big":12345678901234567890123,"f":1.10,"e":2E-5})" },
        // In a string a value is escaped for JSON; outside one it goes in as it is.
        { R"({"a":"{{x}}","{{k}}":1})", R"({"a":"5","b":1})" },
        { R"({"s":"{{q}}"})", R"({"s":"say \"hi\"\n\\\u0001"})" },
        { R"({"n": {{x}}})", R"({"n": 5})" },
        // An escaped quote does not end the string the placeholder stands in.
        { R"({"s":"a\"{{q}}"})", R"({"s":"a\"say \"hi\"\n\\\u0001"})" },
        { R"({"a":"\\","b":{{x}}})", R"({"a":"\\","b":5})" },
        // An undefined placeholder stays exactly as typed.
        { R"({"u":"{{nope}}","v":"{{x}}"})", R"({"u":"{{nope}}","v":"5"})" },
        // Text that is not JSON is resolved all the same.
        { R"({"a":1} trailing {{x}})", R"({"a":1} trailing 5)" },
    };
    for (const auto& [typed, sent] : cases) {
        Request r;
        r.bodyType = "json";
        r.body.json = std::string(typed);
        // Compares the text itself, not parsed JSON, so a change in spacing or number format
        // fails.
        EXPECT_EQ(resolveRequest(r, VariableScope { &e }).value().body.json, sent) << typed;
    }
}

TEST(ResolveRequest, WithoutAnEnvironmentOnlyBuiltInsChangeAndTheBodyStaysAsTyped)
{
    // 5000 milliseconds, so $timestamp resolves to "5".
    ManualExecutor clock(5'000);
    const BuiltInVariables builtIns(clock);
    Request r;
    r.url = "https://h/{{$timestamp}}/{{x}}";
    r.bodyType = "json";
    r.body.json = R"({"at":   "{{$timestamp}}"})";
    // Strict mode still refuses because {{x}} has no value; without it the same request goes
    // through with that placeholder left in the URL.
    EXPECT_FALSE(resolveRequest(r, VariableScope { nullptr, &builtIns }, true));
    const Request resolved = resolveRequest(r, VariableScope { nullptr, &builtIns }).value();
    EXPECT_EQ(resolved.url, "https://h/5/{{x}}");
    EXPECT_EQ(resolved.body.json, R"({"at":   "5"})");
}

TEST(ResolveRequest, SurvivesHostileInput)
{
    // The value names its own variable, so resolving until nothing is left would never end.
    const Environment e = env("E", { { "x", "{{x}}" } });
    Request r;
    r.url = std::string(100'000, '{') + "{{x}}" + std::string(100'000, '}');
    r.bodyType = "json";
    // 200,000 nested arrays could exhaust the stack of a recursive parser; the body must come out
    // unchanged.
    r.body.json = std::string(200'000, '[') + std::string(200'000, ']');
    r.headers.assign(5'000, row("{{x}}", "{{y}}"));
    const Request resolved = resolveRequest(r, VariableScope { &e }).value();
    EXPECT_EQ(resolved.headers.back().key, "{{x}}");
    // The headers' keys and the URL use the defined x, so just the 5,000 values with {{y}} are
    // listed.
    EXPECT_EQ(listUnresolvedVariables(r, VariableScope { &e }).size(), 5'000u);
    EXPECT_EQ(resolved.body.json, r.body.json);

    std::string large = "[";
    // Each piece is 8 characters, so the 10 MB body holds about 1.3 million placeholders. The
    // closing "1]" supplies an element after the last comma and keeps the array valid JSON.
    while (large.size() < 10 * 1048576)
        large += "\"{{x}}\",";
    large += "1]";
    r.body.json = large;
    // A value that is itself a placeholder goes in as it is, in one pass.
    EXPECT_EQ(*resolveRequest(r, VariableScope { &e }).value().body.json, large);
}

} // namespace
} // namespace brindlet
