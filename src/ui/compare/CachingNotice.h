#pragma once

#include <QWidget>

#include <cstdint>

namespace brindlet {

class Store;
class ToggleSwitch;

/// The warning shown above the body tabs while response bodies are not cached, with the
/// switch that turns caching back on. It shows and hides itself with the cache setting.
class CachingNotice final : public QWidget {
    Q_OBJECT
public:
    explicit CachingNotice(Store& store, QWidget* parent = nullptr);
    ~CachingNotice() override;

private:
    void follow();

    Store& m_store;
    std::uint64_t m_subscription = 0;
    ToggleSwitch* m_switch;
};

} // namespace brindlet
