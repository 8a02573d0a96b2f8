#pragma once

#include "ui/StoreSubscription.h"

#include <QWidget>

#include <cstdint>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace brindlet {

class AppCore;
class ToggleSwitch;
struct ResponseBodyCacheState;

/// The "Storage" tab: the in-memory response cache with its limits and fill, the folder the
/// state is stored in with its measured size, backup and restore of the state, and clearing.
class StoragePage final : public QWidget {
    Q_OBJECT
public:
    explicit StoragePage(AppCore& core, QWidget* parent = nullptr);

    /// Bytes as megabytes of 1024 × 1024 bytes with two decimals.
    static QString megabytes(std::int64_t bytes);

private:
    QWidget* buildCache();
    QWidget* buildLocalStorage();
    QWidget* buildClearData();
    void refreshCache(const ResponseBodyCacheState& cache);
    void refreshCacheAlert(const ResponseBodyCacheState& cache);
    void measureStorage();
    void backup();
    void restore();
    void clearAll();
    void clearHistory();

    AppCore& m_core;
    QVBoxLayout* m_alertSlot = nullptr;
    QWidget* m_alert = nullptr;
    QString m_alertKey;
    ToggleSwitch* m_cacheEnabled = nullptr;
    QWidget* m_limits = nullptr;
    QComboBox* m_maxBodies = nullptr;
    QComboBox* m_maxBytes = nullptr;
    QLabel* m_cacheCount = nullptr;
    QLabel* m_cacheSize = nullptr;
    QProgressBar* m_cacheBar = nullptr;
    QPushButton* m_clearCache = nullptr;
    QLabel* m_storageSize = nullptr;
    QTimer* m_measureLater = nullptr;
    StoreSubscription m_subscription;
};

} // namespace brindlet
