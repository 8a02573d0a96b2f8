#pragma once

#include <QAbstractButton>

namespace brindlet {

/// An on/off switch: a checkable button drawn as a sliding knob in the theme's colours.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace brindlet
