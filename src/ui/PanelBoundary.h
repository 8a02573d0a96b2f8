#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace brindlet {

/// Builds one part of the window and keeps a failure there: when the factory throws or gives
/// nothing, the part shows its fallback (or an error page with "Try Again") and the rest of
/// the window keeps working.
class PanelBoundary final : public QWidget {
    Q_OBJECT
public:
    /// Creates the part; the boundary becomes its parent.
    using Factory = std::function<QWidget*()>;
    /// When the part is built: at once, or when the boundary is first shown, so a part that
    /// starts hidden (a sidebar page not on show) costs nothing at start.
    enum class Build { Now, WhenShown };

    /// Shows `fallbackText` on failure, or the error page when it is empty.
    PanelBoundary(Factory factory, QString fallbackText, Build when = Build::Now, QWidget* parent = nullptr);
    /// Shows the widget `fallback` builds on failure (the error page if that fails too).
    PanelBoundary(Factory factory, Factory fallback, QWidget* parent = nullptr);

    /// Throws away the current part and builds it again.
    void rebuild();
    bool hasError() const { return m_hasError; }
    QString errorMessage() const { return m_errorMessage; }
    /// The part built by the factory, or null after a failure or before it is built.
    QWidget* content() const { return m_content; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUp();
    void display(QWidget* widget);
    QWidget* makeFailureView();
    QWidget* makeErrorPage();

    Factory m_factory;
    Factory m_fallback;
    QPointer<QWidget> m_content;
    QPointer<QWidget> m_shown;
    bool m_built = false;
    bool m_hasError = false;
    QString m_errorMessage;
};

} // namespace brindlet
