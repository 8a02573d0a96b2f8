#pragma once

#include <QTimer>
#include <QWidget>

namespace brindlet {

/// A small turning ring in the primary colour, for work under way. It turns only while shown.
class Spinner final : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(int size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_size;
    int m_angle = 0;
    QTimer m_turn;
};

} // namespace brindlet
