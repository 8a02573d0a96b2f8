#pragma once

#include "core/bridge/HostBridge.h"
#include "core/state/StorageAdapter.h"

namespace brindlet {

/// The persisted state's storage on top of the bridge's storage commands. Answers arrive on
/// the bridge's executor; calls take effect in the order they were made. Failures are logged
/// ("Error getting stored data:", "Error setting stored data:", "Error removing stored data:");
/// a failed read or write is passed on, a failed removal is not.
class BridgeStorageAdapter final : public StorageAdapter {
public:
    /// `bridge` must outlive the adapter.
    BridgeStorageAdapter(HostBridge& bridge, HostBridge::LogSink log);

    void getItem(std::string key, ReadDone done) override;
    void setItem(std::string key, std::string value, WriteDone done) override;
    void removeItem(std::string key, WriteDone done) override;
    void moveItem(std::string from, std::string to, WriteDone done) override;

private:
    HostBridge& m_bridge;
    HostBridge::LogSink m_log;
};

} // namespace brindlet
