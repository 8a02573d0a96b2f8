#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QToolButton;

namespace brindlet {

struct Environment;

/// One environment in the list: its name with the variable count, and the buttons to edit,
/// delete and activate it. Clicking the card activates it too.
class EnvironmentCard final : public QFrame {
    Q_OBJECT
public:
    explicit EnvironmentCard(QWidget* parent = nullptr);

    void display(const Environment& environment, bool active);
    QString environmentId() const { return m_id; }
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void activateRequested(const QString& environmentId);
    void editRequested(const QString& environmentId);
    void deleteRequested(const QString& environmentId);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void elideName();

    QString m_id;
    bool m_active = false;
    QToolButton* m_icon;
    QLabel* m_name;
    QLabel* m_count;
    QToolButton* m_edit;
    QToolButton* m_delete;
    QPushButton* m_activate;
};

} // namespace brindlet
