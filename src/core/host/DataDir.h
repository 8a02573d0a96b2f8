#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

/// Reverse-domain identifier of the application; it names the per-user data folder.
inline constexpr std::string_view kApplicationIdentifier = "dev.brindlet.Brindlet";

/// Answers the value of one environment variable, or nothing when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;

/// The per-user application data folder: $BRINDLET_DATA_DIR when set (so that tests never touch a
/// real user's data), else the platform's data folder followed by the application identifier
/// ($XDG_DATA_HOME or ~/.local/share on Linux, ~/Library/Application Support on macOS).
/// Nothing when no home folder is known.
std::optional<std::string> resolveDataDir(const EnvironmentLookup& lookup);

} // namespace brindlet
