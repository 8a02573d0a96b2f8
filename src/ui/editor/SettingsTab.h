#pragma once

#include "core/model/Request.h"

#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QSpinBox;

namespace brindlet {

class Store;
class ToggleSwitch;
struct State;

/// The draft's own transport settings: each control shows the effective value and changing it
/// stores an override of that one member, marked "(custom)".
class SettingsTab final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTab(Store& store, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    template <typename T>
    void watchNumber(QSpinBox* box, std::optional<T> RequestSettings::*member, T whenEmptied);

    Store& m_store;
    QPushButton* m_reset;
    QWidget* m_usingDefaults;
    QLabel* m_timeoutCustom;
    QSpinBox* m_timeout;
    QLabel* m_timeoutSeconds;
    QLabel* m_redirectsCustom;
    ToggleSwitch* m_redirects;
    QLabel* m_redirectsState;
    QWidget* m_maxRedirectsRow;
    QLabel* m_maxRedirectsCustom;
    QSpinBox* m_maxRedirects;
    QLabel* m_encodingCustom;
    ToggleSwitch* m_encoding;
    QLabel* m_sslCustom;
    ToggleSwitch* m_ssl;
    QWidget* m_sslWarning;
};

} // namespace brindlet
