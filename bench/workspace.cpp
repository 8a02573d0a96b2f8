// Workspace folder costs with 5,000 requests in 50 collections (10 folders of 10 requests each):
// the full export into an empty folder, the save after one request was edited (also with all
// 5,000 requests in one collection), and the import of the folder. Exports and imports are
// shown next to a reference measured in the same run: the bare file calls writing or reading the
// same files, so the figures read as the overhead of the workspace layer on any disk. The saves
// count the files they wrote, which should be one.

#include "core/host/LocalFileSystem.h"
#include "core/model/Request.h"
#include "core/workspace/WorkspaceReader.h"
#include "core/workspace/WorkspaceWriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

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

std::vector<Collection> sampleCollections(int collectionCount = kCollections, int folderCount = kFolders)
{
    std::vector<Collection> collections;
    int n = 0;
    for (int c = 0; c < collectionCount; ++c) {
        Collection collection { "c" + std::to_string(c), "Collection " + std::to_string(c), std::nullopt, {},
            {}, {} };
        for (int f = 0; f < folderCount; ++f) {
            Folder folder { "f" + std::to_string(c) + "-" + std::to_string(f), "Folder " + std::to_string(f),
                std::nullopt, {}, {}, {} };
            for (int r = 0; r < kRequests; ++r, ++n)
                folder.items.push_back({ RequestItem {
                    "r" + std::to_string(n), "Request " + std::to_string(r), sampleRequest(n), {} } });
            collection.items.push_back({ std::move(folder) });
        }
        collections.push_back(std::move(collection));
    }
    return collections;
}

// The real disk, counting the files written.
class CountingFileSystem final : public FileSystem {
public:
    Result<std::vector<DirEntry>> readDir(const std::string& path) const override
    {
        return m_disk.readDir(path);
    }
    Result<std::string> readFile(const std::string& path) const override { return m_disk.readFile(path); }
    Result<void> writeFile(const std::string& path, std::string_view contents) const override
    {
        ++m_writes;
        return m_disk.writeFile(path, contents);
    }
    Result<void> createDir(const std::string& path) const override { return m_disk.createDir(path); }
    Result<void> removeDir(const std::string& path) const override { return m_disk.removeDir(path); }
    Result<void> removeFile(const std::string& path) const override { return m_disk.removeFile(path); }
    bool exists(const std::string& path) const override { return m_disk.exists(path); }
    Result<std::int64_t> folderMtime(const std::string& path) const override
    {
        return m_disk.folderMtime(path);
    }

    /// The files written since the last call.
    int takeWrites() const { return std::exchange(m_writes, 0); }

private:
    LocalFileSystem m_disk;
    mutable int m_writes = 0;
};

struct Fixture {
    Fixture()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "brindlet-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
    }
    ~Fixture() { std::filesystem::remove_all(root); }

    std::string root;
    CountingFileSystem files;
    std::vector<Collection> collections = sampleCollections();
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// Each export goes into an empty folder: into its own earlier export it would find every file
// unchanged and write nothing.
void BM_FullExport(benchmark::State& state)
{
    Fixture& f = fixture();
    const WorkspaceWriter writer(f.files, 0);
    for (auto _ : state) {
        const auto result
            = writer.writeWorkspaceFolder(f.root + "/ws-export", "Bench", f.collections, {}, true);
        benchmark::DoNotOptimize(result.success);
        state.PauseTiming();
        std::filesystem::remove_all(f.root + "/ws-export");
        state.ResumeTiming();
    }
    state.counters["requests"] = kCollections * kFolders * kRequests;
    state.counters["files_written"]
        = benchmark::Counter(f.files.takeWrites(), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FullExport)->Unit(benchmark::kMillisecond);

// The same files written by bare calls: one folder per collection and folder, one file each.
void BM_ReferenceWriteSameFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    const LocalFileSystem disk;
    for (auto _ : state) {
        for (const Collection& collection : f.collections) {
            const std::string dir = f.root + "/ref/" + collection.id;
            (void)disk.createDir(dir);
            (void)disk.writeFile(dir + "/_collection.json", writeJsonFile({ { "id", collection.id } }));
            for (const CollectionNode& node : collection.items) {
                const std::string sub = dir + "/" + node.id();
                (void)disk.createDir(sub);
                (void)disk.writeFile(sub + "/_folder.json", writeJsonFile({ { "id", node.id() } }));
                for (const CollectionNode& child : node.folder().items)
                    (void)disk.writeFile(
                        sub + "/" + child.id() + ".json", writeJsonFile(Json(child.requestItem())));
            }
        }
        state.PauseTiming();
        std::filesystem::remove_all(f.root + "/ref");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReferenceWriteSameFiles)->Unit(benchmark::kMillisecond);

// The incremental save after one edit: the edited request's collection is written, and of its
// files only the edited one changes.
void saveAfterOneEdit(benchmark::State& state, std::vector<Collection> collections, std::size_t edited)
{
    Fixture& f = fixture();
    const std::string folder = f.root + "/ws-save-" + std::to_string(collections.size());
    const WorkspaceWriter writer(f.files, 0);
    (void)writer.writeWorkspaceFolder(folder, "Bench", collections, {}, true);
    (void)f.files.takeWrites();
    Collection& collection = collections[edited];
    int n = 0;
    for (auto _ : state) {
        collection.items[3].folder().items[4].requestItem().request.url
            = "https://changed.test/" + std::to_string(++n);
        benchmark::DoNotOptimize(writer.writeCollection(collection, collections, folder).success);
    }
    state.counters["files_written"]
        = benchmark::Counter(f.files.takeWrites(), benchmark::Counter::kAvgIterations);
}

void BM_SaveAfterOneEdit(benchmark::State& state)
{
    saveAfterOneEdit(state, fixture().collections, 7);
}
BENCHMARK(BM_SaveAfterOneEdit)->Unit(benchmark::kMillisecond);

// All 5,000 requests in one collection of 500 folders: the save still writes one file.
void BM_SaveAfterOneEditInOneLargeCollection(benchmark::State& state)
{
    saveAfterOneEdit(state, sampleCollections(1, kCollections * kFolders), 0);
}
BENCHMARK(BM_SaveAfterOneEditInOneLargeCollection)->Unit(benchmark::kMillisecond);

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

// Every file of the exported folder listed, read and parsed by bare calls.
void BM_ReferenceReadSameFiles(benchmark::State& state)
{
    Fixture& f = fixture();
    const LocalFileSystem disk;
    (void)WorkspaceWriter(f.files, 0).writeWorkspaceFolder(f.root + "/ws", "Bench", f.collections, {}, true);
    const std::function<void(const std::string&)> walk = [&](const std::string& dir) {
        for (const DirEntry& entry : disk.readDir(dir).value_or(std::vector<DirEntry> {})) {
            if (entry.is_dir)
                walk(entry.path);
            else
                benchmark::DoNotOptimize(parseJson(disk.readFile(entry.path).value_or("")).has_value());
        }
    };
    for (auto _ : state)
        walk(f.root + "/ws/collections");
}
BENCHMARK(BM_ReferenceReadSameFiles)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace brindlet
