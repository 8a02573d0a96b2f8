#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

enum class WorkspaceLogLevel { Warning, Error };

/// Receives the workspace code's log lines ("[Workspace Export] Error: …"); the programs send
/// them to the console, tests keep them. May be empty.
using WorkspaceLogSink = std::function<void(WorkspaceLogLevel level, std::string_view line)>;

/// Log lines gathered off the store's thread, handed to the real sink once the work is back.
struct WorkspaceLogLines {
    std::vector<std::pair<WorkspaceLogLevel, std::string>> lines;

    /// A sink that appends to `lines`; it must not outlive this object.
    WorkspaceLogSink sink()
    {
        return [this](WorkspaceLogLevel level, std::string_view line) { lines.emplace_back(level, line); };
    }
    void replay(const WorkspaceLogSink& target) const
    {
        if (target)
            for (const auto& [level, line] : lines)
                target(level, line);
    }
};

} // namespace brindlet
