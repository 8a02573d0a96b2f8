#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace brindlet {

class AppCore;

/// "Create New Collection": a name and a description, checked against the existing collections
/// before the collection is added (it becomes the active one).
class CreateCollectionDialog final : public QDialog {
    Q_OBJECT
public:
    explicit CreateCollectionDialog(AppCore& core, QWidget* parent = nullptr);

    void submit();

private:
    AppCore& m_core;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
};

} // namespace brindlet
