#pragma once

#include <QPointer>
#include <QWidget>

namespace brindlet {

/// A ring drawn around the control a tour step is about, over the window that holds it. Only
/// the ring is painted and it takes no clicks, so the control stays in sight and in reach.
class TourHighlight final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGap = 4;

    explicit TourHighlight(QWidget* window);

    /// Rings `target` (a widget of the window), following it while the window is resized.
    void showAround(QWidget* target);
    void clear();
    QWidget* target() const { return m_target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_target;
};

} // namespace brindlet
