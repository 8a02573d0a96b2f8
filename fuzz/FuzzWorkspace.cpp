// The workspace folder reader over a folder described by the input: records, each a line
// "=== relative/path" followed by the file's lines up to the next record ("relative/path/" makes an
// empty folder), written to a disk in memory. Validation and import must answer without crashing,
// and an import fails exactly when it says why.
#include "FuzzTarget.h"

#include "core/host/MemoryFileSystem.h"
#include "core/workspace/WorkspaceReader.h"

#include <string>
#include <string_view>

namespace {

constexpr std::string_view kRoot = "/ws";
constexpr std::string_view kRecord = "=== ";

// The path below the workspace folder, or nothing for one that would leave it.
std::string placed(std::string_view relative)
{
    std::string path(kRoot);
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view part = relative.substr(0, slash);
        relative = slash == std::string_view::npos ? std::string_view() : relative.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
            return {};
        path += "/";
        path += part;
    }
    return path;
}

std::string parentOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

void writeRecords(std::string_view input, const brindlet::MemoryFileSystem& disk)
{
    (void)disk.createDir(std::string(kRoot));
    std::size_t at = input.starts_with(kRecord) ? 0 : input.find("\n" + std::string(kRecord));
    while (at != std::string_view::npos) {
        at += input[at] == '\n' ? 1 + kRecord.size() : kRecord.size();
        const std::size_t lineEnd = input.find('\n', at);
        const std::string_view name
            = input.substr(at, lineEnd == std::string_view::npos ? input.npos : lineEnd - at);
        const std::size_t next = lineEnd == std::string_view::npos
            ? std::string_view::npos
            : input.find("\n" + std::string(kRecord), lineEnd);
        const std::string_view contents = lineEnd == std::string_view::npos
            ? std::string_view()
            : input.substr(lineEnd + 1, next == std::string_view::npos ? input.npos : next - lineEnd - 1);
        at = next;
        const std::string path = placed(name);
        if (path.empty() || path == kRoot)
            continue;
        if (name.ends_with('/')) {
            (void)disk.createDir(path);
            continue;
        }
        // A file where a folder is wanted, or the reverse, is refused by the disk like a real one.
        if (disk.createDir(parentOf(path)))
            (void)disk.writeFile(path, contents);
    }
}

} // namespace

BRINDLET_FUZZ_TARGET(workspace)
{
    using namespace brindlet;
    const MemoryFileSystem disk;
    writeRecords(input, disk);
    const WorkspaceReader reader(disk);
    (void)reader.validate(std::string(kRoot));
    const WorkspaceImportResult imported = reader.import(std::string(kRoot));
    fuzz::require(imported.success != imported.error.has_value(), "an import fails exactly when it says why");
}
