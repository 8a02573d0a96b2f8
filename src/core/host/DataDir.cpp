#include "core/host/DataDir.h"

namespace brindlet {
namespace {

// An empty variable counts as unset, as the XDG rules ask.
std::optional<std::string> nonEmpty(const EnvironmentLookup& lookup, std::string_view name)
{
    auto value = lookup(name);
    if (value && value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> platformDataDir(const EnvironmentLookup& lookup)
{
    const auto home = nonEmpty(lookup, "HOME");
#ifdef __APPLE__
    if (!home)
        return std::nullopt;
    return *home + "/Library/Application Support";
#else
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = nonEmpty(lookup, "XDG_DATA_HOME"); xdg && xdg->front() == '/')
        return xdg;
    if (!home)
        return std::nullopt;
    return *home + "/.local/share";
#endif
}

} // namespace

std::optional<std::string> resolveDataDir(const EnvironmentLookup& lookup)
{
    if (auto overridden = nonEmpty(lookup, "BRINDLET_DATA_DIR"))
        return overridden;
    if (auto base = platformDataDir(lookup))
        return *base + '/' + std::string(kApplicationIdentifier);
    return std::nullopt;
}

} // namespace brindlet
