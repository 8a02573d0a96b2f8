#pragma once

#include <QFrame>

namespace brindlet {

/// The dashed area that takes one file, by click or by drop.
class BinaryDropArea final : public QFrame {
    Q_OBJECT
public:
    explicit BinaryDropArea(QWidget* parent = nullptr);

Q_SIGNALS:
    void fileChosen(const QString& path);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void choose();
};

} // namespace brindlet
