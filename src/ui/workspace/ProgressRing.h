#pragma once

#include <QTimer>
#include <QWidget>

namespace brindlet {

/// A circular progress indicator: an arc for the percentage with the number inside. Spinning,
/// the arc turns to say that work goes on whatever the number.
class ProgressRing final : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr);

    void setValue(int percent);
    int value() const { return m_value; }
    void setSpinning(bool spinning);
    QSize sizeHint() const override { return { 88, 88 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_value = 0;
    int m_angle = 0;
    QTimer m_spin;
};

} // namespace brindlet
