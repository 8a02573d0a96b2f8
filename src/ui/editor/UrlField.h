#pragma once

#include <QHash>
#include <QLineEdit>

#include <optional>

class QAction;

namespace brindlet {

/// The URL field: it marks each `{{variable}}` green when the active environment gives it a
/// value and red otherwise (with the value or the problem as a tooltip), shows the variable
/// icon while the text holds a placeholder, and hands a pasted cURL command to its owner.
class UrlField final : public QLineEdit {
    Q_OBJECT
public:
    explicit UrlField(QWidget* parent = nullptr);

    /// The variables of the active environment, or none when no environment is active.
    void setVariables(std::optional<QHash<QString, QString>> variables);

    /// A placeholder as the field marks it: "{{", one or more characters other than "}", "}}".
    struct Placeholder {
        int start = 0;
        int length = 0;
        QString name;
    };
    static QList<Placeholder> placeholders(const QString& text);

    /// The variable icon inside the field.
    QAction* variableAction() const { return m_variableAction; }

Q_SIGNALS:
    /// A cURL command was pasted; the field's text is left as it was.
    void pastedCurl(const QString& command);
    void focusLost();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void pasteFromClipboard();
    void refreshMarks();
    std::optional<QString> valueOf(const QString& name) const;

    std::optional<QHash<QString, QString>> m_variables;
    QAction* m_variableAction;
    bool m_marking = false;
};

} // namespace brindlet
