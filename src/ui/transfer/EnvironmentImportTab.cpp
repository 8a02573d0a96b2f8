/*
 * Imports an environment file in one go on the calling thread, unlike the collection tab with its
 * background work. importFile() opens a run, reads the file, settles the format, converts and
 * validates, and only then changes the store. Every way out after begin() passes through fail() or
 * succeed().
 */
#include "ui/transfer/EnvironmentImportTab.h"

#include "core/formats/ImportFormats.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Plural.h"
#include "ui/transfer/ImportedItems.h"
#include "ui/transfer/TransferText.h"

#include <QFile>

namespace brindlet {

namespace {

std::vector<FormatChoice::Option> environmentFormats()
{
    return {
        { transfer::text(kFormatUnknown), FileImportTab::tr("Auto-detect"), true },
        { transfer::text(kFormatNativeEnvironment), FileImportTab::tr("Brindlet Format (.json)") },
        { transfer::text(kFormatPostman), FileImportTab::tr("Postman Format (.json)") },
    };
}

} // namespace

EnvironmentImportTab::EnvironmentImportTab(AppCore& core, QWidget* parent)
    : FileImportTab(core, environmentFormats(),
        { QStringLiteral("environment"), tr("Environments (*.json)"), tr("Importing environment..."),
            tr("Environment was successfully imported and added to your environments.") },
        parent)
{
    updateControls();
}

void EnvironmentImportTab::importFile(const QString& path)
{
    if (running())
        return;
    begin();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(tr("Import failed: %1").arg(file.errorString()), "Environment import error:");
        return;
    }
    const QByteArray bytes = file.readAll();
    // Only a view into `bytes`, which therefore has to outlive both detection and import.
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const std::string detected = detectEnvironmentFormat(text);
    showDetected(detected);
    const std::string chosen = chosenFormat().toStdString();
    // The user's choice overrides the detected format, which is shown either way.
    const std::string format = chosen == kFormatUnknown ? detected : chosen;
    if (format == kFormatUnknown) {
        fail(tr("Unknown environment format. Supported formats: Postman Environment (JSON) or Brindlet "
                "Environment (JSON)."));
        return;
    }
    Result<Environment> imported = importEnvironmentData(text, format);
    // Validation takes the whole result, errors included, so `imported->` may only be used after
    // it has passed.
    if (const EnvironmentValidation validation = validateImportedEnvironment(imported); !validation.valid) {
        fail(transfer::text(validation.message));
        return;
    }
    // Counted first, because the next line moves the variables away.
    const std::size_t count = imported->variables.size();
    const std::string name = addImportedEnvironment(m_core, imported->name, std::move(imported->variables));
    m_core.store().dispatch(ops::ui::SetActiveSidebarPanel { "environments" });
    // counted() fills %1, which leaves %2 for the name: three variables in "Staging" give
    // "Environment "Staging" imported with 3 variables". The name is the one returned by the store
    // step, which can differ from the file's.
    m_core.notifier().notify(Notice(NoticeKind::Success,
        counted(qint64(count), tr("Environment \"%2\" imported with %1 variable"),
            tr("Environment \"%2\" imported with %1 variables"))
            .arg(transfer::text(name))
            .toStdString()));
    succeed();
}

} // namespace brindlet
