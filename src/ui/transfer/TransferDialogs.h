#pragma once

// Where the import and export dialogs open from. Each dialog is made once per window and kept,
// so what the user chose stays for the next opening where it should.

class QWidget;

namespace brindlet {

class AppCore;

/// "Import Request"; an imported request goes into the draft.
void openImportRequestDialog(AppCore& core, QWidget* window);
/// "Import".
void openImportDialog(AppCore& core, QWidget* window);
/// "Export".
void openExportDialog(AppCore& core, QWidget* window);

} // namespace brindlet
