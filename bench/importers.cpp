// Importing large OpenAPI documents and Postman collections, against plain JSON parsing of the same
// text measured in the same run. Peak memory is counted by replacing the global allocator and is
// reported as a multiple of the document's size. The "Hostile" cases are the shapes that once took
// quadratic or cubic time, answered through the import entry point (detection and import on one
// parse) against the JSON library's own parse of the same text.
#include "core/formats/ImportFormats.h"
#include "core/formats/OpenApiImport.h"
#include "core/formats/PostmanImport.h"
#include "core/formats/YamlReader.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <optional>
#include <string>

namespace {

// Bytes now held through the replaced operators, and the highest that count has reached since
// measure() last reset it. Both are plain integers updated without locking, so the figures rely on
// the measured work allocating from one thread at a time.
std::size_t g_liveBytes = 0;
std::size_t g_peakBytes = 0;

// Counts what malloc really set aside, not what was asked for. countedRelease() gets only a
// pointer and can ask only for the usable size, so both sides must use that measure or the live
// count would drift. A request for zero bytes becomes one byte, because malloc(0) may return null
// and that would be taken for running out of memory.
void* countedAllocation(std::size_t size)
{
    void* pointer = std::malloc(size == 0 ? 1 : size);
    if (!pointer)
        throw std::bad_alloc();
    g_liveBytes += malloc_usable_size(pointer);
    g_peakBytes = std::max(g_peakBytes, g_liveBytes);
    return pointer;
}

// The size has to be read before the block is freed. Null is let through because deleting a null
// pointer is legal.
void countedRelease(void* pointer) noexcept
{
    if (!pointer)
        return;
    g_liveBytes -= malloc_usable_size(pointer);
    std::free(pointer);
}

} // namespace

// These replacements have to stand at global scope to take effect for the whole program, and each
// new needs its delete here, since the memory comes from malloc. The standard nothrow forms end up
// here too, by calling the ordinary ones. The over-aligned forms are not replaced, so such blocks,
// like direct calls to malloc, are not counted.
void* operator new(std::size_t size)
{
    return countedAllocation(size);
}
void* operator new[](std::size_t size)
{
    return countedAllocation(size);
}
void operator delete(void* pointer) noexcept
{
    countedRelease(pointer);
}
void operator delete[](void* pointer) noexcept
{
    countedRelease(pointer);
}
// The sized forms ignore the size they are given: it is the requested one, while the count was
// raised by the usable one.
void operator delete(void* pointer, std::size_t) noexcept
{
    countedRelease(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    countedRelease(pointer);
}

namespace brindlet {
namespace {

constexpr int kOperations = 1000;
// Schemas are named S0 to S119. schema() splits them in two halves, so this should stay even.
constexpr int kSchemas = 120;
// postmanCollection() spreads its requests over 50 folders with integer division, so this number
// and kLargeImport should be multiples of 50, or the remainder is dropped.
constexpr int kPostmanRequests = 5000;
constexpr int kLargeImport = 10'000;

// Gives exactly `length` characters, the same for the same seed on each run, by taking every
// seventh character of the sentence and wrapping round. Seed 0 reads positions 0, 7 and 14 and so
// starts with "t k". The sentence has 128 characters, which shares no factor with 7, so the whole
// of it is used before the text repeats. It holds only lower-case letters and spaces;
// hugePostmanJson() relies on that when it pastes the result into JSON without escaping.
std::string prose(int seed, std::size_t length)
{
    static const std::string kWords
        = "the pet store keeps every order with its owner and ships it within two days "
          "unless the warehouse reports a delay for the region ";
    std::string text;
    for (std::size_t i = static_cast<std::size_t>(seed) % kWords.size(); text.size() < length;
         i = (i + 7) % kWords.size())
        text += kWords[i];
    return text;
}

// Wraps round at kSchemas, so a reference past the end still names a schema that exists: 119 + 7
// gives S6.
std::string schemaRef(int index)
{
    return "#/components/schemas/S" + std::to_string(index % kSchemas);
}

Json scalarProperty(int index, int p)
{
    if (p % 2 == 0)
        return { { "type", "string" }, { "description", prose(index + p, 120) } };
    return { { "type", "integer" }, { "minimum", p } };
}

// The shape real documents have: resources (the first half) hold scalars, a reference to a small
// leaf schema, a list of another and a reference to their own kind; leaves hold only scalars. With
// `fanOut` every schema instead refers to two others, so that a fully expanded example would grow
// exponentially with depth: the case the example budget exists for.
Json schema(int index, bool fanOut)
{
    // Nine scalars in each schema: the five with an even number are strings with 120 characters of
    // description, the other four are integers.
    Json properties = Json::object();
    for (int p = 0; p < 9; ++p)
        properties["field" + std::to_string(p)] = scalarProperty(index, p);
    // Both the number of leaves and the index of the first one: S0 to S59 are resources, S60 to
    // S119 leaves.
    constexpr int kLeaves = kSchemas / 2;
    if (fanOut) {
        // Two references from each schema double the work at each level: ten levels down there are
        // already 1,024 of them. The wrap in schemaRef() means the chain has no end of its own
        // either.
        properties["children"] = { { "type", "array" }, { "items", { { "$ref", schemaRef(index + 1) } } } };
        properties["related"] = { { "$ref", schemaRef(index + 7) } };
    } else if (index < kLeaves) {
        // S5 takes S65 as its owner and, with 35 % 60, S95 as the item of its list. Since 7 and 60
        // share no factor, each leaf is the list item of exactly one resource.
        properties["owner"] = { { "$ref", schemaRef(kLeaves + index % kLeaves) } };
        properties["entries"] = { { "type", "array" },
            { "items", { { "$ref", schemaRef(kLeaves + (index * 7) % kLeaves) } } } };
        // A schema that refers to itself, so following references without a limit would not end.
        properties["parent"] = { { "$ref", schemaRef(index) } };
    }
    return { { "type", "object" }, { "description", prose(index, 300) }, { "properties", properties } };
}

// About 8 MB of JSON per thousand operations over shared, mutually referring schemas.
Json openApiDocument(int operations, bool fanOut = false)
{
    // In the library's brace lists, a list made up only of pairs that begin with a string becomes
    // an object, and other lists become arrays. The extra braces round a lone object, as in
    // "servers" here or "query" in postmanCollection(), are what make it an array of one; without
    // them the value would be the bare object.
    Json document = { { "openapi", "3.0.3" },
        { "info", { { "title", "Generated" }, { "description", prose(1, 400) } } },
        { "servers", { { { "url", "https://api.example.com/v1" } } } } };
    Json& paths = document["paths"];
    // Steps by two because each path gets two operations: 1,000 operations make 500 paths,
    // /resource0, /resource2 and so on.
    for (int i = 0; i < operations; i += 2) {
        const std::string path = "/resource" + std::to_string(i) + "/{id}";
        for (const char* method : { "get", "post" }) {
            // `i` is always even, yet i % 25 reaches all 25 groups, as 24 is followed by 26, which
            // gives 1. The benchmarks expect 25 top-level items for that reason, whatever the
            // number of operations. The 6,500 characters of description make up most of an
            // operation's size.
            Json operation = { { "tags", { "group" + std::to_string(i % 25) } },
                { "summary", "Operation " + std::to_string(i) + " " + method },
                { "description", prose(i, 6500) },
                { "parameters",
                    { { { "name", "id" }, { "in", "path" }, { "required", true },
                          { "schema", { { "type", "string" } } } },
                        { { "name", "limit" }, { "in", "query" }, { "example", 10 },
                            { "description", prose(i, 200) } },
                        { { "name", "X-Request-Id" }, { "in", "header" }, { "example", "abc" } } } },
                { "responses",
                    { { "200",
                        { { "description", prose(i + 3, 600) },
                            { "content",
                                { { "application/json",
                                    { { "schema",
                                        { { "$ref",
                                            "#/components/schemas/S"
                                                + std::to_string(i % kSchemas) } } } } } } } } } } } };
            // Wrapped in a string because comparing two `const char*` would compare addresses. The
            // body usually names another schema than the response does: operation 50 answers with
            // S50 and takes S30.
            if (std::string(method) == "post")
                operation["requestBody"] = { { "content",
                    { { "application/json",
                        { { "schema",
                            { { "$ref",
                                "#/components/schemas/S" + std::to_string((i * 3) % kSchemas) } } } } } } } };
            paths[path][method] = std::move(operation);
        }
    }
    // `paths` is not used from here on, so it does not matter whether adding a key to `document`
    // moves its members.
    Json& schemas = document["components"]["schemas"];
    for (int s = 0; s < kSchemas; ++s)
        schemas["S" + std::to_string(s)] = schema(s, fanOut);
    return document;
}

// Block-style YAML with every text double-quoted, the shape YAML tools write.
void writeYaml(const Json& value, int indent, std::string& out)
{
    // Works by recursion, two spaces deeper per level: {"tags": ["group0"]} gives the line "tags":
    // and below it, indented by two, - "group0". A bare scalar passed in at the top would write
    // nothing; scalars are written by the level that holds them.
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            // The key is dumped as a JSON string so that it keeps its quotes: a response code such
            // as 200 would otherwise be read as a number.
            out += pad + Json(key).dump() + ":";
            // An empty object or array goes on the same line as {} or []. In block style it would
            // leave nothing after the colon, which YAML reads as null.
            if (member.is_structured() && !member.empty()) {
                out += "\n";
                writeYaml(member, indent + 2, out);
            } else {
                out += " " + member.dump() + "\n";
            }
        }
    } else if (value.is_array()) {
        for (const auto& entry : value) {
            out += pad + "-";
            if (entry.is_structured() && !entry.empty()) {
                out += "\n";
                writeYaml(entry, indent + 2, out);
            } else {
                out += " " + entry.dump() + "\n";
            }
        }
    }
}

Json postmanCollection(int requests)
{
    Json folders = Json::array();
    for (int f = 0; f < 50; ++f) {
        Json items = Json::array();
        for (int r = 0; r < requests / 50; ++r) {
            // Numbers run on from folder to folder: with 5,000 requests there are 100 to a folder,
            // so the fourth request of the third folder is 2 * 100 + 3 = 203.
            const int n = f * (requests / 50) + r;
            items.push_back({ { "name", "Request " + std::to_string(n) },
                { "request",
                    { { "method", n % 2 ? "POST" : "GET" },
                        { "header",
                            { { { "key", "Accept" }, { "value", "application/json" } },
                                { { "key", "X-Trace" }, { "value", "{{trace}}" }, { "disabled", true } } } },
                        { "url",
                            { { "raw", "{{base}}/items/" + std::to_string(n) + "?page=1" },
                                { "host", { "{{base}}" } }, { "path", { "items", std::to_string(n) } },
                                { "query", { { { "key", "page" }, { "value", "1" } } } } } },
                        { "body",
                            { { "mode", "raw" }, { "raw", "{\"name\": \"" + prose(n, 200) + "\"}" },
                                { "options", { { "raw", { { "language", "json" } } } } } } },
                        { "auth",
                            { { "type", "bearer" },
                                { "bearer", { { { "key", "token" }, { "value", "{{token}}" } } } } } } } } });
        }
        folders.push_back({ { "name", "Folder " + std::to_string(f) }, { "item", std::move(items) } });
    }
    return { { "info",
                 { { "name", "Large" },
                     { "schema", "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" } } },
        { "item", std::move(folders) },
        { "variable", { { { "key", "base" }, { "value", "https://api.example.com" } } } } };
}

// One object of 80,000 members: no format has this shape, so the import answers "unknown".
const std::string& manyMembersObject()
{
    // Built on the first call and kept until the program ends, like the other texts below. Callers
    // pass it to measure() as an argument, so it exists before the first baseline is taken, and
    // neither its time nor its memory counts towards the result.
    static const std::string text = [] {
        std::string out = "{";
        for (int i = 0; i < 80'000; ++i)
            out += (i ? ",\"member" : "\"member") + std::to_string(i) + "\":" + std::to_string(i);
        return out + "}";
    }();
    return text;
}

// About 100 MB: a Postman collection of 140,000 requests in 1,400 folders.
const std::string& hugePostmanJson()
{
    // The text is joined by hand without a JSON tree in between, so commas, quotes and closing
    // braces must balance here. The folder count of 1,400 is also the number of items
    // BM_Hostile_Postman100MB_Import expects; change them together.
    static const std::string text = [] {
        std::string out
            = R"({"info":{"name":"Huge","schema":"https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},"item":[)";
        for (int f = 0; f < 1400; ++f) {
            out += (f ? ",{\"name\":\"Folder " : "{\"name\":\"Folder ") + std::to_string(f) + "\",\"item\":[";
            for (int r = 0; r < 100; ++r) {
                const std::string n = std::to_string(f * 100 + r);
                // The explicit std::string is needed: the comma and the literal after it are both
                // plain pointers, which cannot be added.
                out += (r ? "," : "") + std::string(R"({"name":"Request )") + n
                    + R"(","request":{"method":"POST","header":[{"key":"Accept","value":"application/json"}],"url":{"raw":"{{base}}/items/)"
                    + n + R"(?page=1","host":["{{base}}"],"path":["items",")" + n
                    + R"("],"query":[{"key":"page","value":"1"}]},"body":{"mode":"raw","raw":")"
                    + prose(f + r, 400)
                    + R"(","options":{"raw":{"language":"json"}}},"auth":{"type":"bearer","bearer":[{"key":"token","value":"{{token}}"}]}}})";
            }
            out += "]}";
        }
        return out + "]}";
    }();
    return text;
}

// About 100 MB: an OpenAPI document of 383,378 paths with one small operation each.
const std::string& hugeOpenApiPaths()
{
    static const std::string text = [] {
        std::string out
            = R"({"openapi":"3.0.3","info":{"title":"Huge","version":"1"},"servers":[{"url":"https://api.example.com"}],"paths":{)";
        // The tag again runs over 25 values, which is the item count
        // BM_Hostile_OpenApi100MB_Import checks.
        for (int i = 0; i < 383'378; ++i) {
            const std::string n = std::to_string(i);
            out += (i ? ",\"/resource" : "\"/resource") + n + R"(/{id}":{"get":{"tags":["group)"
                + std::to_string(i % 25) + R"("],"summary":"Read resource )" + n
                + R"(","parameters":[{"name":"id","in":"path","required":true,"schema":{"type":"string"}}],"responses":{"200":{"description":"The resource )"
                + n + R"( as stored","content":{"application/json":{"schema":{"type":"object"}}}}}}})";
        }
        return out + "}}";
    }();
    return text;
}

// 4,000 commands under one comment, so every name after the first must be made unique.
const std::string& sameNameCurlScript()
{
    // Looking for a free number from the lowest up for each command would take 4,000 * 3,999 / 2,
    // about 8 million, tries in all. The blank line ends each command before the next comment.
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < 4'000; ++i)
            out += "# Same name\ncurl -X POST 'https://api.example.com/items/" + std::to_string(i)
                + "' -H 'Accept: application/json' --data-raw '{\"n\":" + std::to_string(i) + "}'\n\n";
        return out;
    }();
    return text;
}

const std::string& openApiJson()
{
    static const std::string text = openApiDocument(kOperations).dump();
    return text;
}

const std::string& openApiYaml()
{
    // Writes the same document as openApiJson(), so the JSON and YAML benchmarks differ only in
    // the notation they read.
    static const std::string text = [] {
        std::string out;
        writeYaml(openApiDocument(kOperations), 0, out);
        return out;
    }();
    return text;
}

const std::string& fanOutOpenApiJson()
{
    static const std::string text = openApiDocument(kOperations, true).dump();
    return text;
}

// The size of the largest documents users bring: about 50 MB.
const std::string& hugeOpenApiJson()
{
    // Six thousand operations at about 8 MB per thousand.
    static const std::string text = openApiDocument(6 * kOperations).dump();
    return text;
}

const std::string& postmanJson()
{
    static const std::string text = postmanCollection(kPostmanRequests).dump();
    return text;
}

const std::string& postman10000Json()
{
    static const std::string text = postmanCollection(kLargeImport).dump();
    return text;
}

// 10,000 commands as documentation writes them, named by the comment above each; a name comes
// back every hundred commands, so a tenth of them need a number to stay unique.
const std::string& curl10000Script()
{
    // kLargeImport / 10 is 1,000, so "Item 7" stands above commands 7, 1007 and so on up to 9007:
    // 1,000 different names used ten times each, which leaves 9,000 commands whose name has been
    // seen before.
    static const std::string text = [] {
        std::string out;
        for (int i = 0; i < kLargeImport; ++i)
            out += "# Item " + std::to_string(i % (kLargeImport / 10))
                + "\ncurl -X POST 'https://api.example.com/items/" + std::to_string(i)
                + "?page=2' -H 'Accept: application/json' -H 'Authorization: Bearer t' "
                + "--data-raw '{\"n\":" + std::to_string(i) + "}'\n\n";
        return out;
    }();
    return text;
}

// A script's text as one JSON list of its lines: the same bytes for the JSON library to read.
std::string linesAsJson(std::string_view text)
{
    // Keeps empty lines but adds none for a final line break: "a\n\nb\n" gives ["a","","b"]. When
    // the last line has no break, find() returns npos and the minimum brings it back to the end of
    // the text. Escaping the quotes makes the result somewhat longer than the script, and the
    // reference benchmarks report their figures against that longer text.
    nlohmann::json lines = nlohmann::json::array();
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = std::min(text.find('\n', start), text.size());
        lines.push_back(std::string(text.substr(start, end - start)));
    }
    return lines.dump();
}

// Runs `work` once per iteration and reports the highest memory it held, as a multiple of `text`.
template <typename Work> void measure(benchmark::State& state, const std::string& text, Work&& work)
{
    // Each iteration takes what is live at its start as the baseline, which includes the document
    // text, and pulls the peak back down to it. If 10 MB are live and the work climbs to 55 MB,
    // the peak is 45 MB, or 5.6 times an 8 MB document. `work` should release what it builds
    // before it returns, or the next baseline would hide it; the time of that release is part of
    // the measurement. `text` must not be empty, as its size is a divisor.
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t baseline = g_liveBytes;
        g_peakBytes = baseline;
        work();
        peak = std::max(peak, g_peakBytes - baseline);
    }
    state.counters["doc_MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["peak_x_doc"] = static_cast<double>(peak) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void referenceJsonParse(benchmark::State& state, const std::string& text)
{
    // Parses into Json, the type the converters take, so the time a ToCollection benchmark needs
    // beyond this one is the conversion. referencePlainParse() uses the library's default type
    // instead.
    measure(state, text, [&] { benchmark::DoNotOptimize(Json::parse(text)); });
}

void BM_OpenApiJson_ReferenceParse(benchmark::State& state)
{
    referenceJsonParse(state, openApiJson());
}

void BM_OpenApiJson_ToCollection(benchmark::State& state)
{
    // Parsing is repeated inside the measured work, to compare with the reference parse. The
    // result is checked against the 25 tag groups and the program stops on a mismatch, so that a
    // failed conversion cannot pass for a fast one.
    measure(state, openApiJson(), [] {
        auto collection = convertOpenApiDocument(*parseJsonOrYaml(openApiJson()));
        if (!collection || collection->items.size() != 25)
            std::abort();
        benchmark::DoNotOptimize(collection);
    });
}

void BM_OpenApiYaml_ParseOnly(benchmark::State& state)
{
    // Set against the benchmark below, this tells the cost of reading YAML from that of converting
    // the document.
    measure(state, openApiYaml(), [] { benchmark::DoNotOptimize(parseYaml(openApiYaml())); });
}

void BM_OpenApiYaml_ToCollection(benchmark::State& state)
{
    measure(state, openApiYaml(), [] {
        auto collection = convertOpenApiDocument(*parseJsonOrYaml(openApiYaml()));
        if (!collection || collection->items.size() != 25)
            std::abort();
        benchmark::DoNotOptimize(collection);
    });
}

void BM_OpenApiJson_FanOutSchemas_ToCollection(benchmark::State& state)
{
    // The operations are the same as in openApiJson(); only the references between schemas differ,
    // so the gap to BM_OpenApiJson_ToCollection comes from their shape.
    measure(state, fanOutOpenApiJson(), [] {
        auto collection = convertOpenApiDocument(*parseJsonOrYaml(fanOutOpenApiJson()));
        if (!collection || collection->items.size() != 25)
            std::abort();
        benchmark::DoNotOptimize(collection);
    });
}

void BM_OpenApiJson_PasteFirstOperation(benchmark::State& state)
{
    // Hands over the raw text of the whole document, so whatever parsing the call does is in its
    // time.
    measure(state, openApiJson(), [] { benchmark::DoNotOptimize(parseOpenApiRequest(openApiJson())); });
}

void BM_OpenApiJson50MB_ReferenceParse(benchmark::State& state)
{
    referenceJsonParse(state, hugeOpenApiJson());
}

void BM_OpenApiJson50MB_ToCollection(benchmark::State& state)
{
    measure(state, hugeOpenApiJson(), [] {
        auto collection = convertOpenApiDocument(*parseJsonOrYaml(hugeOpenApiJson()));
        if (!collection || collection->items.size() != 25)
            std::abort();
        benchmark::DoNotOptimize(collection);
    });
}

void BM_Postman5000_ReferenceParse(benchmark::State& state)
{
    referenceJsonParse(state, postmanJson());
}

void BM_Postman5000_ToCollection(benchmark::State& state)
{
    measure(state, postmanJson(), [] {
        // The 50 checked below are the folders at the top level, not the 5,000 requests inside
        // them.
        auto imported = convertPostmanCollection(Json::parse(postmanJson()));
        if (!imported || imported->collection.items.size() != 50)
            std::abort();
        benchmark::DoNotOptimize(imported);
    });
}

// The JSON library's own parse, with its default (sorted, unordered) objects.
void referencePlainParse(benchmark::State& state, const std::string& text)
{
    measure(state, text, [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); });
}

void BM_Hostile_ManyMembers_ReferenceParse(benchmark::State& state)
{
    referencePlainParse(state, manyMembersObject());
}

void BM_Hostile_ManyMembers_Import(benchmark::State& state)
{
    measure(state, manyMembersObject(), [] {
        // The result has two layers: the outer one is empty on an error, the inner one when the
        // text is no known format. Only the second is right here, so both an error and a
        // recognised collection stop the program.
        const auto imported = importCollectionData(manyMembersObject());
        if (!imported || imported->has_value())
            std::abort();
    });
}

void BM_Hostile_Postman100MB_ReferenceParse(benchmark::State& state)
{
    referencePlainParse(state, hugePostmanJson());
}

// Imports through the entry point the dialog and the CLI use; stops unless `items` nodes come out
// (any number when `items` is 0). `kept_x_doc` is what the imported collection itself holds: the
// floor under the peak.
void importCollection(benchmark::State& state, const std::string& text, std::size_t items)
{
    // Holds the value of the last iteration, while the peak in measure() is the highest of them
    // all.
    std::size_t kept = 0;
    measure(state, text, [&] {
        const std::size_t before = g_liveBytes;
        const auto imported = importCollectionData(text);
        // `items` counts top-level nodes, so a collection in folders is checked by its folders.
        // Passing 0 drops only the comparison of the count; an error, an unknown format or an
        // empty collection still stops the program.
        if (!imported || !*imported || (*imported)->items.empty()
            || (items != 0 && (*imported)->items.size() != items))
            std::abort();
        // Must be read while `imported` is alive, since its memory is what is being counted. The
        // peak less this figure is what the import needed only for a while.
        kept = g_liveBytes - before;
        benchmark::DoNotOptimize(imported);
    });
    state.counters["kept_x_doc"] = static_cast<double>(kept) / static_cast<double>(text.size());
}

void BM_Hostile_Postman100MB_Import(benchmark::State& state)
{
    importCollection(state, hugePostmanJson(), 1400);
}

void BM_Hostile_OpenApi100MB_ReferenceParse(benchmark::State& state)
{
    referencePlainParse(state, hugeOpenApiPaths());
}

void BM_Hostile_OpenApi100MB_Import(benchmark::State& state)
{
    importCollection(state, hugeOpenApiPaths(), 25);
}

void BM_Hostile_SameNameCurl_ReferenceParse(benchmark::State& state)
{
    // Static because the library may call a benchmark function several times while it settles on
    // an iteration count; the list is then built only once.
    static const std::string asJson = linesAsJson(sameNameCurlScript());
    referencePlainParse(state, asJson);
}

void BM_Hostile_SameNameCurl_Import(benchmark::State& state)
{
    // A script has no folders, so each command is expected as a top-level node of its own.
    importCollection(state, sameNameCurlScript(), 4'000);
}

void BM_Curl10000_ReferenceParse(benchmark::State& state)
{
    static const std::string asJson = linesAsJson(curl10000Script());
    referencePlainParse(state, asJson);
}

void BM_Curl10000_Import(benchmark::State& state)
{
    importCollection(state, curl10000Script(), kLargeImport);
}

void BM_Postman10000_ReferenceParse(benchmark::State& state)
{
    referencePlainParse(state, postman10000Json());
}

void BM_Postman10000_Import(benchmark::State& state)
{
    // 10,000 requests still make 50 folders, now with 200 requests each.
    importCollection(state, postman10000Json(), 50);
}

// GitHub's REST description, `api.github.com.json` of the npm package @octokit/openapi, read from
// the path in BRINDLET_GITHUB_OPENAPI; not part of the repository.
const std::string* gitHubDescription()
{
    // The outcome of the first call is kept, failure included, so the variable and the file are
    // read once. An unset variable and a file that does not open both end as nullopt, which
    // callers see as a null pointer. Otherwise the pointer stays valid until the program ends.
    static const std::optional<std::string> text = []() -> std::optional<std::string> {
        const char* path = std::getenv("BRINDLET_GITHUB_OPENAPI");
        std::ifstream in(path ? path : "", std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return text ? &*text : nullptr;
}

constexpr const char* kNoGitHubDescription
    = "set BRINDLET_GITHUB_OPENAPI to api.github.com.json (npm pack @octokit/openapi)";

void BM_GitHubRest_ReferenceParse(benchmark::State& state)
{
    // Without the file this benchmark reports an error and the run goes on with the others, unlike
    // the mismatches above, which abort the program.
    if (const std::string* text = gitHubDescription())
        referencePlainParse(state, *text);
    else
        state.SkipWithError(kNoGitHubDescription);
}

void BM_GitHubRest_Import(benchmark::State& state)
{
    // Passes 0 because the number of top-level nodes depends on the file supplied.
    if (const std::string* text = gitHubDescription())
        importCollection(state, *text, 0);
    else
        state.SkipWithError(kNoGitHubDescription);
}

// Benchmarks run in the order they are registered, so each import comes straight after its
// reference parse and the two can be compared line by line.
BENCHMARK(BM_GitHubRest_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GitHubRest_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl10000_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Curl10000_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Postman10000_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Postman10000_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_ManyMembers_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_ManyMembers_Import)->Unit(benchmark::kMillisecond);
// A fixed single iteration keeps the library from repeating the work on about 100 MB of text to
// settle on a count of its own. The 50 MB cases below use two for the same effect.
BENCHMARK(BM_Hostile_Postman100MB_ReferenceParse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_Postman100MB_Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_OpenApi100MB_ReferenceParse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_OpenApi100MB_Import)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Hostile_SameNameCurl_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile_SameNameCurl_Import)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiJson_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiJson_ToCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiJson_FanOutSchemas_ToCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiJson_PasteFirstOperation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiYaml_ParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiYaml_ToCollection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenApiJson50MB_ReferenceParse)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenApiJson50MB_ToCollection)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Postman5000_ReferenceParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Postman5000_ToCollection)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet
