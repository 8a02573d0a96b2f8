#pragma once

#include <QFrame>

class QLabel;

namespace brindlet {

/// The dashed area that takes one file, by click or by drop.
class BinaryDropArea final : public QFrame {
    Q_OBJECT
public:
    explicit BinaryDropArea(QWidget* parent = nullptr);

    /// The line under the title, which says what becomes of the file.
    void setHint(const QString& hint);
    /// Narrows the files the picker offers ("Collections (*.json *.yaml)").
    void setFileFilter(const QString& filter) { m_filter = filter; }

Q_SIGNALS:
    void fileChosen(const QString& path);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void choose();

    QLabel* m_hint;
    QString m_filter;
};

} // namespace brindlet
