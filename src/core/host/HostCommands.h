#pragma once

#include "core/host/KeyValueStorage.h"
#include "core/host/ProgramLauncher.h"
#include "core/model/Error.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// The table of the thirteen native commands the interface may call by name: the file-system
/// commands and the key-value storage. Each call runs synchronously and keeps nothing open.
class HostCommands {
public:
    /// `dataDir` holds the key-value storage (see `resolveDataDir`); `launcher` starts the
    /// program behind `open_folder`.
    explicit HostCommands(
        std::optional<std::string> dataDir, ProgramLauncher launcher = startDetachedProgram);

    /// Runs command `name` with its named arguments (a JSON object) and answers its result: a
    /// list for `read_dir`, text, a boolean, an integer, or null for commands without one. An
    /// unknown name or a missing or mistyped argument answers an error and runs nothing.
    Result<nlohmann::ordered_json> invoke(std::string_view name, const nlohmann::ordered_json& args) const;

private:
    KeyValueStorage m_storage;
    ProgramLauncher m_launcher;
};

} // namespace brindlet
