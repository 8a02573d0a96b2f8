#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace brindlet {

class Notifier;
class Store;

/// Saves one value of a response as a variable of an environment chosen by the user.
class SaveVariableDialog final : public QDialog {
    Q_OBJECT
public:
    /// `key` is where the value was found; the proposed name is made from it.
    SaveVariableDialog(Store& store, Notifier& notifier, const QString& value, const QString& key,
        QWidget* parent = nullptr);

    /// Writes the variable, or explains what is missing; answers whether it was written.
    bool save();

private:
    Store& m_store;
    Notifier& m_notifier;
    QString m_value;
    QLineEdit* m_name;
    QLabel* m_usage;
    QComboBox* m_environment;
};

} // namespace brindlet
