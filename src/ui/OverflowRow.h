#pragma once

#include <QWidget>

#include <vector>

class QAbstractButton;
class QToolButton;

namespace brindlet {

/// A row of buttons that never cuts one: the buttons that do not fit its width, from the right,
/// go into a "More actions" menu at its end, where each does what its button does.
class OverflowRow final : public QWidget {
    Q_OBJECT
public:
    explicit OverflowRow(QWidget* parent = nullptr);

    /// Takes ownership of `button`, placed after the others.
    void addButton(QAbstractButton* button);
    /// The buttons that are in the menu now.
    std::vector<QAbstractButton*> overflowing() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();
    void fillMenu();

    std::vector<QAbstractButton*> m_buttons;
    QToolButton* m_more;
};

} // namespace brindlet
