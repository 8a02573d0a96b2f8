/*
 * Opens the transfer dialogs over a window, creating each on first use and reusing it later. The
 * request dialog also gets its result handled here: the imported request goes into the store, the
 * dialog closes and a notice reports the success.
 */
#include "ui/transfer/TransferDialogs.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/transfer/ExportDialog.h"
#include "ui/transfer/ImportDialog.h"
#include "ui/transfer/ImportRequestDialog.h"

#include <QWidget>

namespace brindlet {

namespace {

// Looks for a direct child of that type, so `make` must create the dialog with `window` as its
// parent or it would not be found next time. `window` must not be null.
template <typename Dialog, typename Make> Dialog* kept(QWidget* window, Make make)
{
    auto* dialog = window->findChild<Dialog*>(QString(), Qt::FindDirectChildrenOnly);
    return dialog ? dialog : make();
}

} // namespace

void openImportRequestDialog(AppCore& core, QWidget* window)
{
    auto* dialog = kept<ImportRequestDialog>(window, [&] {
        auto* made = new ImportRequestDialog(core, window);
        // Connected only on creation; doing it at each opening would handle one import several
        // times.
        QObject::connect(made, &ImportRequestDialog::imported, made,
            [&core, made](const Request& request, const QString& format) {
                core.store().dispatch(ops::request::SetRequest { RequestPatch::from(request) });
                // accept() and not reject(), which would clear what was typed.
                made->accept();
                core.notifier().notify(Notice(NoticeKind::Success,
                    ImportRequestDialog::tr("Request imported from %1 successfully")
                        .arg(format.toUpper())
                        .toStdString()));
            });
        return made;
    });
    // open() returns at once and does not wait for the dialog to close.
    dialog->open();
}

void openImportDialog(AppCore& core, QWidget* window)
{
    auto* dialog = kept<ImportDialog>(window, [&] { return new ImportDialog(core, window); });
    dialog->open();
}

void openExportDialog(AppCore& core, QWidget* window)
{
    auto* dialog = kept<ExportDialog>(window, [&] { return new ExportDialog(core, window); });
    dialog->open();
}

} // namespace brindlet
