#pragma once

#include "core/workspace/WorkspaceReader.h"
#include "ui/workspace/FolderTaskDialog.h"

#include <optional>

class QLineEdit;

namespace brindlet {

class ProgressRing;

/// "Import from Folder": checks a workspace folder (exported earlier or cloned from a
/// repository), then reads its collections and environments into the store, updating items
/// with the same id and adding the rest.
class ImportFromFolderDialog final : public FolderTaskDialog {
    Q_OBJECT
public:
    explicit ImportFromFolderDialog(AppCore& core, QWidget* parent = nullptr);

    /// Opens a new dialog over `parent`; it deletes itself when closed.
    static ImportFromFolderDialog* open(AppCore& core, QWidget* parent);

    /// "Browse": asks for the folder and checks it.
    void browse();
    /// "Import".
    void importNow();
    const std::optional<WorkspaceValidation>& validation() const { return m_validation; }
    const std::optional<WorkspaceImportResult>& result() const { return m_result; }

private:
    QWidget* buildIdle();
    QWidget* buildSuccess();
    void validate(const QString& folder);
    void showValidation();
    void showResult(WorkspaceImportResult result);
    void reset() override;

    QString m_folder;
    std::optional<WorkspaceValidation> m_validation;
    std::optional<WorkspaceImportResult> m_result;

    QWidget* m_idle = nullptr;
    QWidget* m_validating = nullptr;
    QWidget* m_importing = nullptr;
    QWidget* m_success = nullptr;
    QLineEdit* m_field = nullptr;
    QWidget* m_validationBox = nullptr;
    QLabel* m_validationHeading = nullptr;
    QWidget* m_validationErrors = nullptr;
    QLabel* m_validationErrorText = nullptr;
    QLabel* m_collectionCount = nullptr;
    QLabel* m_environmentCount = nullptr;
    QWidget* m_behaviour = nullptr;
    QPushButton* m_import = nullptr;
    ProgressRing* m_validatingRing = nullptr;
    ProgressRing* m_importingRing = nullptr;
    QLabel* m_imported = nullptr;
    QLabel* m_stats = nullptr;
    QWidget* m_warnings = nullptr;
    QLabel* m_warningText = nullptr;
};

} // namespace brindlet
