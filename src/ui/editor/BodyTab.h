#pragma once

#include <QWidget>

#include <map>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace brindlet {

class FormDataTable;
class JsonEditor;
class KeyValueTable;
class Notifier;
class Store;
struct State;

/// The body of the draft: its type, locked by a Content-Type header, and the editor of each type.
class BodyTab final : public QWidget {
    Q_OBJECT
public:
    BodyTab(Store& store, Notifier& notifier, QWidget* parent = nullptr);
    void refresh(const State& state);

private:
    QWidget* buildJsonPage();
    QWidget* buildRawPage();
    QWidget* buildFormDataPage();
    QWidget* buildUrlEncodedPage();
    QWidget* buildBinaryPage();
    /// Sends the file as it is, or URL-encoded as one form field (under `fieldName` when it has one).
    void setBinaryEncoding(bool urlEncoded, const QString& fieldName);
    void formatJson();

    Store& m_store;
    Notifier& m_notifier;
    QButtonGroup* m_types;
    std::map<std::string, QAbstractButton*> m_typeButtons;
    std::map<std::string, int> m_pages;
    QStackedWidget* m_stack;
    JsonEditor* m_json = nullptr;
    QPlainTextEdit* m_raw = nullptr;
    FormDataTable* m_formData = nullptr;
    KeyValueTable* m_urlEncoded = nullptr;
    QLabel* m_binaryFile = nullptr;
    QPushButton* m_binaryRemove = nullptr;
    QWidget* m_binaryEncoding = nullptr;
    QCheckBox* m_binaryUrlEncode = nullptr;
    QLineEdit* m_binaryFieldName = nullptr;
    std::string m_binaryShown;
    std::string m_rawShown;
};

} // namespace brindlet
