#pragma once

#include <QWidget>

namespace brindlet {

/// Two groups on one line, the first at the left and the second at the right; when the line
/// is too narrow for both, the second moves below the first, so a narrow pane never has to
/// grow to fit its toolbar.
class WrapRow final : public QWidget {
    Q_OBJECT
public:
    /// Takes ownership of both groups.
    WrapRow(QWidget* leading, QWidget* trailing, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    bool wrapped() const { return m_wrapped; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool fits(int width) const;
    void place();

    QWidget* m_leading;
    QWidget* m_trailing;
    bool m_wrapped = false;
};

} // namespace brindlet
