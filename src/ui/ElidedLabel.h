#pragma once

#include <QLabel>

#include <functional>

namespace brindlet {

/// A one-line label that cuts its text with an ellipsis to the width it is given and shows
/// the whole text as its tooltip when cut.
class ElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return m_text; }
    /// A tooltip shown whether or not the text is cut, in place of the full text.
    void setFixedToolTip(const QString& toolTip);
    /// Shows the cut text as the rich text `format` makes of it (to mark parts of it, say).
    void setFormat(std::function<QString(const QString&)> format);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_text;
    QString m_fixedToolTip;
    std::function<QString(const QString&)> m_format;
};

} // namespace brindlet
