#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace brindlet {

/// The centred message of a place that has nothing to show yet: an optional icon, a heading,
/// a line of explanation and an optional primary button.
class EmptyState final : public QWidget {
    Q_OBJECT
public:
    explicit EmptyState(QWidget* parent = nullptr);

    /// `name` is an icon of the resources; empty hides the icon.
    void setIcon(const QString& name);
    void setHeading(const QString& heading);
    /// An empty text hides the line.
    void setText(const QString& text);
    /// Adds the button the first time, relabels it later.
    QPushButton* setAction(const QString& label, const QString& objectName);
    void setActionVisible(bool visible);

    QString heading() const;
    QString text() const;

private:
    QLabel* m_icon;
    QLabel* m_heading;
    QLabel* m_text;
    QPushButton* m_action = nullptr;
};

} // namespace brindlet
