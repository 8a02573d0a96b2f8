#pragma once

#include "core/model/Error.h"
#include "core/runtime/SerialWorker.h"
#include "core/state/StorageAdapter.h"

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// Text values under text keys, one file "<key>.json" per key in the folder "storage" of the
/// application data folder. Values are kept as given: no header, no added line feed. Every
/// call runs on one worker thread of its own, in the order made, and answers there; the files
/// are written atomically and only their owner may read them, since they hold tokens and
/// passwords. A failure is passed on, never answered from somewhere else: the state that could
/// not be read must not look like a fresh start that the next save may overwrite.
class KeyValueStorage final : public StorageAdapter {
public:
    /// Without a data folder every call fails with "Failed to get app data directory".
    explicit KeyValueStorage(std::optional<std::string> dataDir);
    /// Finishes every call already made, so no write is lost when the program ends.
    ~KeyValueStorage() override = default;

    void getItem(std::string key, ReadDone done) override;
    void setItem(std::string key, std::string value, WriteDone done) override;
    void moveItem(std::string from, std::string to, WriteDone done) override;

    /// Blocks until the calls made so far have answered.
    void waitIdle() { m_worker.waitIdle(); }

private:
    Result<std::string> fileOf(std::string_view key, std::string_view failurePrefix) const;
    Result<std::optional<std::string>> read(std::string_view key) const;
    Result<void> write(std::string_view key, std::string_view value) const;
    Result<void> move(std::string_view from, std::string_view to) const;

    std::optional<std::string> m_dataDir;
    SerialWorker m_worker; // last: it finishes its calls before what they use goes away
};

} // namespace brindlet
