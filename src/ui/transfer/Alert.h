#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

/// A coloured box with a title, text lines and optionally extra content below them, which the
/// user may close when it is closable. Hidden while it has nothing to say.
class Alert final : public QWidget {
    Q_OBJECT
public:
    /// `kind` is "info", "success", "warning" or "error" (the style sheet's box kinds).
    Alert(const QString& kind, const QString& objectName, bool closable, QWidget* parent = nullptr);

    /// Shows the box with `title` and the text lines (each its own paragraph).
    void present(const QString& title, const QStringList& lines = {});
    QString title() const;
    /// The text lines joined by line feeds.
    QString text() const;
    /// Content placed under the text lines (a help example, a list).
    QVBoxLayout* body() const { return m_body; }

Q_SIGNALS:
    /// The user closed the box.
    void dismissed();

private:
    QLabel* m_title;
    QLabel* m_text;
    QVBoxLayout* m_body;
};

} // namespace brindlet
