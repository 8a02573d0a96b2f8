#include "core/formats/SecretScan.h"

#include <gtest/gtest.h>

namespace brindlet {
namespace {

using Lines = std::vector<std::string>;

KeyValueRow row(std::string key, std::string value, bool enabled = true)
{
    KeyValueRow r;
    r.key = std::move(key);
    r.value = std::move(value);
    r.enabled = enabled;
    return r;
}

Request request(std::string url = "https://a.test/x")
{
    Request r;
    r.id = "r";
    r.url = std::move(url);
    return r;
}

Collection collectionOf(std::vector<Request> requests)
{
    Collection collection;
    Folder folder;
    folder.name = "nested";
    int n = 0;
    for (auto& r : requests) {
        RequestItem item;
        item.name = "item " + std::to_string(++n);
        item.request = std::move(r);
        // Every other request sits in a folder, which the scan must walk into.
        (n % 2 ? collection.items : folder.items).push_back(CollectionNode { std::move(item) });
    }
    collection.items.push_back(CollectionNode { folder });
    return collection;
}

TEST(SecretValues, LookSecretByTheirForm)
{
    for (const char* value :
        { "Bearer x", "basic  ", "sk-abcdefghijklmnopqrstu", "ghp_0123456789abcdefghijklmnopqrstuvwxyz",
            "github_pat_0123456789_abcdefghijk", "xoxb-1-a", "AKIAABCDEFGHIJKLMNOP", "pk_live_x", "sk_live_9",
            "0123456789abcdef0123456789ABCDEF", "eyJ.eyJ.s", "eyJhbGciOiJIUzI1NiJ9.e30.sig-_x" })
        EXPECT_TRUE(looksLikeSecret(value)) << value;
    for (const char* value : { "", "   ", "{{token}}", " {{token}} ", "Bearer ", "Bearer\n\n", "xBearer abc",
             " Bearer x", "sk-short", "xoxz-1", "AKIAshort", "0123456789abcdef", "eyJ.only", "plain" })
        EXPECT_FALSE(looksLikeSecret(value)) << value;
}

TEST(CollectionScan, CountsRequestsPerKindOfFinding)
{
    Request bearer = request();
    bearer.auth = AuthConfig {};
    bearer.auth->type = "bearer";
    bearer.auth->bearerToken = "literal";
    Request placeholderBearer = request();
    placeholderBearer.auth = AuthConfig {};
    placeholderBearer.auth->type = "bearer";
    placeholderBearer.auth->bearerToken = "{{token}}";
    Request apiKeyHeader = request();
    apiKeyHeader.headers = { row("X-Api-Key", "k") };
    Request customBearer = request("/relative?page=2");
    customBearer.headers = { row("X-Custom", "Bearer abc"), row("Accept", "{{accept}}") };
    Request disabled = request();
    disabled.headers = { row("X-Api-Key", "k", false) };
    Request queryToken = request("https://a.test/x?access_token=abc");
    Request paramRow = request("{{base}}/x?page=2");
    paramRow.params = { row("client_secret", "") };

    const auto result = scanCollectionForSecrets(collectionOf(
        { bearer, placeholderBearer, apiKeyHeader, customBearer, disabled, queryToken, paramRow }));
    EXPECT_TRUE(result.hasSensitiveData);
    EXPECT_EQ(result.summary,
        (Lines { "1 request with auth configuration", "2 requests with sensitive headers",
            "2 requests with sensitive URL parameters" }));

    const auto clean
        = scanCollectionForSecrets(collectionOf({ placeholderBearer, disabled, request("?page=2") }));
    EXPECT_FALSE(clean.hasSensitiveData);
    EXPECT_TRUE(clean.summary.empty());
}

TEST(RequestScan, ReportsEachKindOnce)
{
    Request r = request("https://a.test/?apikey=1");
    r.auth = AuthConfig {};
    r.auth->apiKeyEnabled = true;
    r.auth->apiKey = ApiKey { "X-Key", "literal", "header", {} };
    r.headers = { row("Cookie", "") };
    EXPECT_EQ(scanRequestForSecrets(r).summary,
        (Lines { "Auth configuration detected", "Sensitive headers detected",
            "Sensitive URL parameters detected" }));

    Request basic = request();
    basic.auth = AuthConfig {};
    basic.auth->type = "basic";
    basic.auth->basicAuth = BasicAuth { "{{user}}", "  ", {} };
    EXPECT_FALSE(scanRequestForSecrets(basic).hasSensitiveData);
    basic.auth->basicAuth->password = "pw";
    EXPECT_EQ(scanRequestForSecrets(basic).summary, Lines { "Auth configuration detected" });
}

TEST(EnvironmentScan, FlagsSensitiveNamesEvenWithPlaceholders)
{
    Environment environment;
    environment.variables.set("base_url", "https://a.test");
    environment.variables.set("api_key", "{{other}}");
    EXPECT_EQ(scanEnvironmentForSecrets(environment).summary, Lines { "1 variable may contain secrets" });
    environment.variables.set("monkey", "banana");
    environment.variables.set("plain", "Bearer abc");
    EXPECT_EQ(scanEnvironmentForSecrets(environment).summary, Lines { "3 variables may contain secrets" });
    EXPECT_FALSE(scanEnvironmentForSecrets(Environment {}).hasSensitiveData);
}

} // namespace
} // namespace brindlet
