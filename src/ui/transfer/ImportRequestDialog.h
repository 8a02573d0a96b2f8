#pragma once

#include "core/model/Error.h"
#include "core/model/Request.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace brindlet {

class Alert;
class AppCore;

/// "Import Request": a pasted cURL command, Postman collection or request, or OpenAPI document
/// as one request, optionally stored at the top of a collection. What was typed stays for the
/// next opening after an import; "Cancel" forgets it.
class ImportRequestDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ImportRequestDialog(AppCore& core, QWidget* parent = nullptr);

    /// "curl", "postman" or "openapi".
    QString format() const { return m_format; }
    void setFormat(const QString& format);
    void setText(const QString& text);
    void setSaveTarget(const QString& collectionId, const QString& name);
    QString errorText() const;
    bool helpShown() const;

    /// What "Import" does.
    void submit();
    /// What "Clear" does.
    void clear();

public Q_SLOTS:
    void reject() override;

Q_SIGNALS:
    /// A request was read; `format` is the one it was read as.
    void imported(const brindlet::Request& request, const QString& format);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Result<Request> parse(const std::string& text) const;
    void showError(const QString& message);
    void onTextChanged();
    void updateFormatTexts();
    void fillCollections();
    void toggleHelp();

    AppCore& m_core;
    QString m_format;
    Alert* m_error;
    Alert* m_help;
    QLabel* m_helpList;
    QLabel* m_helpExample;
    QLabel* m_helpExampleTitle;
    QButtonGroup* m_formats;
    QPlainTextEdit* m_text;
    QCheckBox* m_save;
    QWidget* m_saveFields;
    QComboBox* m_collection;
    QLineEdit* m_name;
    QLabel* m_tip;
    QPushButton* m_import;
};

} // namespace brindlet
