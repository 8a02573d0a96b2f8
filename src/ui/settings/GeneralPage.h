#pragma once

#include "ui/StoreSubscription.h"

#include <QWidget>

#include <cstdint>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace brindlet {

class ToggleSwitch;
struct UiState;

/// The "General" tab: the request settings every request falls back to, and whether sends may
/// reach local and private network addresses.
class GeneralPage final : public QWidget {
    Q_OBJECT
public:
    explicit GeneralPage(Store& store, QWidget* parent = nullptr);

    /// What a typed timeout stores: the whole number, or 30000 for anything else.
    static std::int64_t timeoutFromText(const QString& text);
    /// What a typed redirect limit stores: the whole number held to 1 to 50, or 10 for anything
    /// else and for 0.
    static int maxRedirectsFromText(const QString& text);

private:
    ToggleSwitch* addSwitch(QHBoxLayout* row, const QString& objectName, QLabel** state);
    void refresh(const UiState& ui);

    Store& m_store;
    QLineEdit* m_timeout = nullptr;
    QLabel* m_timeoutSeconds = nullptr;
    ToggleSwitch* m_redirects = nullptr;
    QLabel* m_redirectsState = nullptr;
    QWidget* m_maxRedirectsRow = nullptr;
    QLineEdit* m_maxRedirects = nullptr;
    ToggleSwitch* m_encoding = nullptr;
    QLabel* m_encodingState = nullptr;
    ToggleSwitch* m_ssl = nullptr;
    QLabel* m_sslState = nullptr;
    QWidget* m_sslWarning = nullptr;
    ToggleSwitch* m_privateNetwork = nullptr;
    QWidget* m_privateNetworkWarning = nullptr;
    StoreSubscription m_subscription;
};

} // namespace brindlet
