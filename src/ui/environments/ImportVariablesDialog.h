#pragma once

#include "core/model/TextMap.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace brindlet {

/// "Import Environment Variables": the variables read from a .env file and whether those that
/// exist already are overwritten (off at first). It stays open while `submit` refuses.
class ImportVariablesDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the dialog may close.
    using Submit = std::function<bool(bool overwrite)>;

    ImportVariablesDialog(const TextMap& variables, Submit submit, QWidget* parent = nullptr);

    bool overwrite() const { return m_overwrite; }
    void setOverwrite(bool overwrite);
    void submit();

private:
    QWidget* table(const TextMap& variables);

    Submit m_submit;
    bool m_overwrite = false;
    QPushButton* m_toggle = nullptr;
    QLabel* m_explanation = nullptr;
};

} // namespace brindlet
