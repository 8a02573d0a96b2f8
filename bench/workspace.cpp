// Workspace folder costs with 5,000 requests in 50 collections (10 folders of 10 requests each):
// the full export, the save after one request was edited, and the import of the folder. Each is
// shown next to a reference measured in the same run: the bare file commands writing or reading
// the same files, so the figures read as the overhead of the workspace layer on any disk.

#include "core/host/FileSystemCommands.h"
#include "core/host/HostCommands.h"
#include "core/model/Request.h"
#include "core/workspace/WorkspaceFiles.h"
#include "core/workspace/WorkspaceReader.h"
#include "core/workspace/WorkspaceWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace brindlet {
namespace {

constexpr int kCollections = 50;
constexpr int kFolders = 10;
constexpr int kRequests = 10;

Request sampleRequest(int n)
{
    Request request = makeEmptyRequest();
    request.method = n % 2 ? "POST" : "GET";
    request.url = "https://api.example.test/v1/resources/" + std::to_string(n) + "?page={{page}}";
    request.headers = { { "Content-Type", "application/json", true, {} },
        { "Authorization", "Bearer {{token}}", true, {} } };
    request.bodyType = "json";
    request.body.json = R"({"name":"item )" + std::to_string(n) + R"(","count":)" + std::to_string(n) + "}";
    return request;
}

std::vector<Collection> sampleCollections()
{
    std::vector<Collection> collections;
    int n = 0;
    for (int c = 0; c < kCollections; ++c) {
        Collection collection { "c" + std::to_string(c), "Collection " + std::to_string(c), std::nullopt, {},
            {} };
        for (int f = 0; f < kFolders; ++f) {
            Folder folder { "f" + std::to_string(c) + "-" + std::to_string(f), "Folder " + std::to_string(f),
                std::nullopt, {}, {} };
            for (int r = 0; r < kRequests; ++r, ++n)
                folder.items.push_back({ RequestItem {
                    "r" + std::to_string(n), "Request " + std::to_string(r), sampleRequest(n), {} } });
            collection.items.push_back({ std::move(folder) });
        }
        collections.push_back(std::move(collection));
    }
    return collections;
}

struct Fixture {
    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindlet-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    std::string root;
    HostCommands commands { std::nullopt };
    WorkspaceFiles files { [this](std::string_view name, const Json& args) {
        return commands.invoke(name, args);
    } };
    std::vector<Collection> collections = sampleCollections();
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

void BM_FullExport(benchmark::State& state)
{
    Fixture& f = fixture();
    const WorkspaceWriter writer(f.files, 0);
    for (auto _ : state) {
        const auto result = writer.writeWorkspaceFolder(f.root + "/ws", "Bench", f.collections, {}, true);
        benchmark::DoNotOptimize(result.success);
    }
    state.counters["requests"] = kCollections * kFolders * kRequests;
}
BENCHMARK(BM_FullExport)->Unit(benchmark::kMillisecond);

// The same files written by the bare commands: one folder per collection and folder, one file each.
void BM_ReferenceWriteSameFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const Collection& collection : f.collections) {
            const std::string dir = f.root + "/ref/" + collection.id;
            (void)files::createDir(dir);
            (void)files::writeFile(dir + "/_collection.json", writeJsonFile({ { "id", collection.id } }));
            for (const CollectionNode& node : collection.items) {
                const std::string sub = dir + "/" + node.id();
                (void)files::createDir(sub);
                (void)files::writeFile(sub + "/_folder.json", writeJsonFile({ { "id", node.id() } }));
                for (const CollectionNode& child : node.folder().items)
                    (void)files::writeFile(
                        sub + "/" + child.id() + ".json", writeJsonFile(Json(child.requestItem())));
            }
        }
    }
}
BENCHMARK(BM_ReferenceWriteSameFiles)->Unit(benchmark::kMillisecond);

// The incremental save after one edit: one collection of 100 requests rewritten.
void BM_SaveAfterOneEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    const WorkspaceWriter writer(f.files, 0);
    (void)writer.writeWorkspaceFolder(f.root + "/ws", "Bench", f.collections, {}, true);
    Collection edited = f.collections[7];
    int n = 0;
    for (auto _ : state) {
        edited.items[3].folder().items[4].requestItem().request.url
            = "https://changed.test/" + std::to_string(++n);
        benchmark::DoNotOptimize(writer.writeCollection(edited, f.collections, f.root + "/ws").success);
    }
}
BENCHMARK(BM_SaveAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State& state)
{
    Fixture& f = fixture();
    (void)WorkspaceWriter(f.files, 0).writeWorkspaceFolder(f.root + "/ws", "Bench", f.collections, {}, true);
    const WorkspaceReader reader(f.files);
    for (auto _ : state) {
        const auto result = reader.import(f.root + "/ws");
        benchmark::DoNotOptimize(result.collections.size());
    }
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond);

// Every file of the exported folder listed, read and parsed by the bare commands.
void BM_ReferenceReadSameFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    (void)WorkspaceWriter(f.files, 0).writeWorkspaceFolder(f.root + "/ws", "Bench", f.collections, {}, true);
    const std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        for (const DirEntry& entry : files::readDir(dir).value_or(std::vector<DirEntry> {})) {
            if (entry.is_dir)
                walk(entry.path);
            else
                benchmark::DoNotOptimize(parseJson(files::readFile(entry.path).value_or("")).has_value());
        }
    };
    for (auto _ : state)
        walk(f.root + "/ws/collections");
}
BENCHMARK(BM_ReferenceReadSameFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet
