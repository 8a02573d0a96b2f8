#pragma once

#include "core/workspace/WorkspaceWriter.h"
#include "ui/workspace/FolderTaskDialog.h"

#include <optional>

class QCheckBox;
class QLineEdit;

namespace brindlet {

class ProgressRing;

/// "Export to Folder": writes every collection and environment into a folder laid out for
/// version control ("brindlet-export" inside the folder the user picks).
class ExportToFolderDialog final : public FolderTaskDialog {
    Q_OBJECT
public:
    explicit ExportToFolderDialog(AppCore& core, QWidget* parent = nullptr);

    /// Opens a new dialog over `parent`; it deletes itself when closed.
    static ExportToFolderDialog* open(AppCore& core, QWidget* parent);

    /// "Browse": asks for the target folder; a cancel keeps the one chosen before.
    void browse();
    /// "Export".
    void exportNow();
    const std::optional<WorkspaceExportResult>& result() const { return m_result; }

private:
    QWidget* buildIdle();
    QWidget* buildSuccess();
    void setFolder(const QString& folder);
    void showResult(WorkspaceExportResult result);
    void reset() override;

    QString m_folder;
    std::optional<WorkspaceExportResult> m_result;

    QWidget* m_idle = nullptr;
    QWidget* m_exporting = nullptr;
    QWidget* m_success = nullptr;
    QLineEdit* m_field = nullptr;
    QCheckBox* m_includeValues = nullptr;
    QWidget* m_valuesNote = nullptr;
    QLabel* m_tree = nullptr;
    QPushButton* m_export = nullptr;
    ProgressRing* m_ring = nullptr;
    QLabel* m_path = nullptr;
    QLabel* m_stats = nullptr;
    QLabel* m_commands = nullptr;
};

} // namespace brindlet
