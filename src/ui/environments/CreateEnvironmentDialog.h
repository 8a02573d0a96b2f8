#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

class AppCore;

/// "Create New Environment": a name and rows of initial variables, checked against the existing
/// environments before the environment is added.
class CreateEnvironmentDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CreateEnvironmentDialog(AppCore& core, QWidget* parent = nullptr);

    /// Adds an empty variable row and answers its name field.
    QLineEdit* addRow(const QString& name = {}, const QString& value = {});
    void submit();

private:
    struct Row {
        QWidget* widget = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* value = nullptr;
        QToolButton* remove = nullptr;
    };

    void removeRow(QWidget* row);
    void updateRemoveButtons();

    AppCore& m_core;
    QLineEdit* m_name;
    QVBoxLayout* m_rows = nullptr;
    QList<Row> m_rowList;
};

} // namespace brindlet
