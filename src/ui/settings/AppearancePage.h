#pragma once

#include "ui/StoreSubscription.h"

#include <QWidget>

class QButtonGroup;
class QSlider;

namespace brindlet {

struct UiState;

/// The "Appearance" tab: theme, sidebar width and editor font size, written to the store at once.
class AppearancePage final : public QWidget {
    Q_OBJECT
public:
    explicit AppearancePage(Store& store, QWidget* parent = nullptr);

    /// The font size choice a stored size falls under: 12, 14 or 16.
    static int fontSizeChoice(int size);

private:
    void refresh(const UiState& ui);

    Store& m_store;
    QButtonGroup* m_theme = nullptr;
    QSlider* m_width = nullptr;
    QButtonGroup* m_fontSize = nullptr;
    StoreSubscription m_subscription;
};

} // namespace brindlet
