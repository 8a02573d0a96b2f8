#pragma once

#include <QFrame>

class QVBoxLayout;

namespace brindlet {

class AppCore;

/// The drawer on the right of the window that shows the draft as it will be sent: resolved
/// against the active environment, with its headers, parameters, authentication, body and the
/// cURL command. Secrets are masked.
class RequestPreviewDrawer final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kWidth = 480;

    /// `window` is the widget the drawer lies over.
    RequestPreviewDrawer(AppCore& core, QWidget* window);

    void open();
    /// Rebuilds the content while the drawer is open.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void place();

    AppCore& m_core;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_contentLayout = nullptr;
};

} // namespace brindlet
