/*
 * Imports a collection from a file or a typed URL. Both ways call begin(), produce a
 * CollectionConversion on the thread pool and meet in finish() on the GUI thread. From there the
 * run fails, adds the collection, or waits for the clash dialog, whose answer either adds it or
 * cancels. Each of these paths has to close the run with fail(), succeed() or end(), because
 * running() blocks further imports until then.
 */
#include "ui/transfer/CollectionImportTab.h"

#include "core/formats/ImportFormats.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/Plural.h"
#include "ui/editor/FormParts.h"
#include "ui/transfer/Background.h"
#include "ui/transfer/CollectionClashDialog.h"
#include "ui/transfer/ImportedItems.h"
#include "ui/transfer/TransferText.h"
#include "ui/transfer/UrlFetch.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace brindlet {

namespace {

// The ids are the converter's own format constants, so chosenFormat() can be passed to it
// unchanged, "unknown" standing for detection.
std::vector<FormatChoice::Option> collectionFormats()
{
    return {
        { transfer::text(kFormatUnknown), FileImportTab::tr("Auto-detect"), true },
        { transfer::text(kFormatNativeCollection), FileImportTab::tr("Brindlet Format (.json)") },
        { transfer::text(kFormatPostman), FileImportTab::tr("Postman Format (.json)") },
        { transfer::text(kFormatOpenApi), FileImportTab::tr("OpenAPI / Swagger (.json, .yaml)") },
        { transfer::text(kFormatCurl), FileImportTab::tr("cURL commands") },
    };
}

} // namespace

CollectionImportTab::CollectionImportTab(AppCore& core, QWidget* parent)
    : FileImportTab(core, collectionFormats(),
        { QStringLiteral("collection"), tr("Collections (*.json *.yaml *.yml *.txt)"),
            tr("Importing and analyzing collection..."),
            tr("Collection was successfully imported and added to your collections.") },
        parent)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_url = new QLineEdit;
    m_url->setObjectName(QStringLiteral("collectionUrl"));
    m_url->setPlaceholderText(tr("Enter collection URL"));
    m_url->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhUrlCharactersOnly);
    row->addWidget(m_url, 1);
    m_selected = form::tag({}, QStringLiteral("info"));
    m_selected->setObjectName(QStringLiteral("collectionUrlSelected"));
    row->addWidget(m_selected);
    m_urlButton = new QPushButton;
    m_urlButton->setObjectName(QStringLiteral("collectionUrlButton"));
    m_urlButton->setProperty("role", "primary");
    m_urlButton->setAutoDefault(false);
    row->addWidget(m_urlButton);
    extraCards()->addWidget(card(tr("Import from URL"), content, QStringLiteral("collectionUrlCard")));

    connect(m_url, &QLineEdit::textChanged, this, &CollectionImportTab::updateControls);
    connect(m_url, &QLineEdit::returnPressed, this, &CollectionImportTab::importUrl);
    connect(m_urlButton, &QPushButton::clicked, this, &CollectionImportTab::importUrl);
    // While the base constructor runs, a virtual call does not reach this class's override, so the
    // controls get their first state here, once the widgets the override uses exist.
    updateControls();
}

void CollectionImportTab::reset()
{
    m_url->clear();
    FileImportTab::reset();
}

// Recomputes the URL row from the run state, the chosen format and the typed text. With Postman
// chosen and a URL typed, the button reads "Import as" plus the format's label and the tag is
// visible; with auto-detect it reads "Import from URL" and the tag is hidden. During a run the row
// is disabled and the button reads "Importing...", whatever the format.
void CollectionImportTab::updateControls()
{
    FileImportTab::updateControls();
    const QString format = chosenFormat();
    const bool detect = format == transfer::text(kFormatUnknown);
    m_url->setEnabled(!running());
    m_urlButton->setEnabled(!running() && !m_url->text().trimmed().isEmpty());
    m_urlButton->setText(running() ? tr("Importing...")
            : detect               ? tr("Import from URL")
                                   : tr("Import as %1").arg(transfer::formatLabel(format)));
    m_selected->setText(tr("Selected: %1").arg(transfer::formatLabel(format)));
    m_selected->setVisible(!detect && !running() && !m_url->text().trimmed().isEmpty());
}

void CollectionImportTab::importFile(const QString& path)
{
    if (running())
        return;
    begin();
    // Read here on the GUI thread and captured by value, since the work below runs on a pool
    // thread and must not touch widgets.
    const std::string format = chosenFormat().toStdString();
    convert(
        [path, format]() -> CollectionConversion {
            QFile file(path);
            // A file that cannot be opened is reported as a Failed conversion rather than through
            // fail(), which belongs to the GUI thread.
            if (!file.open(QIODevice::ReadOnly)) {
                CollectionConversion failed;
                failed.outcome = CollectionConversion::Outcome::Failed;
                failed.error = file.errorString().toStdString();
                return failed;
            }
            const QByteArray bytes = file.readAll();
            // The view points into `bytes`, which must stay alive until the conversion returns.
            // The size is passed along, so a zero byte in the file does not cut the text short.
            return convertCollectionText(
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), format);
        },
        Source::File);
}

void CollectionImportTab::importUrl()
{
    if (running())
        return;
    const QString url = m_url->text().trimmed();
    // The button is disabled for a blank field, but Return in the field still leads here.
    if (url.isEmpty()) {
        fail(tr("Please enter a valid URL"));
        return;
    }
    begin();
    // Fixed before the fetch starts, so the answer is converted in the format chosen at that
    // moment.
    const std::string format = chosenFormat().toStdString();
    fetchDocument(m_core, this, url, [this, format](std::expected<FetchedDocument, QString> fetched) {
        if (!fetched) {
            fail(tr("Import failed: %1").arg(fetched.error()), "Import error:");
            return;
        }
        // The document moves into the closure, which owns it while the pool thread works. The
        // closure must stay copyable, as runInBackground() requires.
        convert(
            [document = std::move(*fetched), format]() -> CollectionConversion {
                // An answer not marked as JSON takes the same route as a file's text, including
                // the check for cURL commands. A JSON answer is parsed here, and a parse error
                // ends as Failed with the parser's message.
                if (!document.json)
                    return convertCollectionText(document.body, format);
                const Result<Json> parsed = parseJson(document.body);
                if (!parsed) {
                    CollectionConversion failed;
                    failed.outcome = CollectionConversion::Outcome::Failed;
                    failed.error = parsed.error().message;
                    return failed;
                }
                return convertParsedCollection(*parsed, format);
            },
            Source::Url);
    });
}

// Runs `work` on the thread pool and passes its result to finish() on the GUI thread. Capturing
// `this` is fine because runInBackground() drops the result when the tab has been destroyed by
// then. `work` itself has no such guard, so it must not use the tab.
void CollectionImportTab::convert(std::function<CollectionConversion()> work, Source source)
{
    runInBackground(this, std::move(work),
        [this, source](CollectionConversion conversion) { finish(std::move(conversion), source); });
}

void CollectionImportTab::finish(CollectionConversion conversion, Source source)
{
    using Outcome = CollectionConversion::Outcome;
    // Shown before the outcome is looked at, so a failed import still tells what was detected. It
    // is empty when the work failed before detection, as with a file that would not open.
    if (!conversion.detected.empty())
        showDetected(conversion.detected);
    switch (conversion.outcome) {
    case Outcome::UnknownFormat:
        fail(source == Source::File ? tr("Unknown file format. Supported formats: Postman Collection (JSON) "
                                         "or Brindlet Collection (JSON).")
                                    : tr("Unknown file format. Please try a supported format."));
        return;
    case Outcome::NoResult:
        fail(tr("Failed to import collection. Invalid format or structure."));
        return;
    case Outcome::Failed:
        fail(tr("Import failed: %1")
                 .arg(conversion.error.empty() ? tr("Unknown error") : transfer::text(conversion.error)),
            "Import error:");
        return;
    // Only this outcome goes on below, and it guarantees that `collection` is set, which the
    // following code relies on without checking.
    case Outcome::Converted:
        break;
    }
    if (const auto existing
        = clashingCollectionName(m_core.store().state().collection, conversion.collection->name)) {
        askAboutClash(std::move(conversion), *existing);
        return;
    }
    add(std::move(conversion), std::nullopt);
}

void CollectionImportTab::askAboutClash(CollectionConversion conversion, const std::string& existingName)
{
    // The import stays running until the question is answered.
    auto* dialog = new CollectionClashDialog(transfer::text(existingName), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Kept behind a shared pointer because the lambda is not mutable: a conversion captured by
    // value could only be copied out of it, not moved.
    auto pending = std::make_shared<CollectionConversion>(std::move(conversion));
    connect(dialog, &CollectionClashDialog::answered, this,
        [this, pending, existingName](CollectionClashDialog::Answer answer) {
            switch (answer) {
            case CollectionClashDialog::Answer::Replace:
                add(std::move(*pending), existingName);
                break;
            // Handled like a collection whose name is free: no replaced name is passed on.
            case CollectionClashDialog::Answer::Copy:
                add(std::move(*pending), std::nullopt);
                break;
            case CollectionClashDialog::Answer::Cancel:
                // Cancelling is neither a failure nor a success, so the run is ended directly.
                end();
                m_core.notifier().notify(Notice(NoticeKind::Info, tr("Import cancelled").toStdString()));
                break;
            }
        });
    // open() returns at once, before there is an answer. That is why the lambda holds its own copy
    // of `existingName`, whose original is a local of finish().
    dialog->open();
}

void CollectionImportTab::add(CollectionConversion conversion, const std::optional<std::string>& replacedName)
{
    // Taken before the collection is moved away on the next line; the variables are offered under
    // this name.
    const std::string name = conversion.collection->name;
    const std::string id = addImportedCollection(m_core, std::move(*conversion.collection), replacedName);
    // The signal promises the collection as stored, and the imported one has been moved from, so
    // it is looked up again by its id.
    if (const Collection* stored = findCollection(m_core.store().state().collection, id))
        Q_EMIT collectionImported(*stored);
    offerCollectionVariables(m_core, name, std::move(conversion.variables));
    // Left-out requests do not fail the import. Two of them give one warning, "Skipped 2 requests
    // that could not be read:", followed by two lines with the reasons.
    if (const std::size_t skipped = conversion.skipped.size(); skipped > 0) {
        // Each reason names its request.
        QString reasons;
        for (const std::string& reason : conversion.skipped)
            reasons += QLatin1Char('\n') + transfer::text(reason);
        m_core.notifier().notify(Notice(NoticeKind::Warning,
            counted(qint64(skipped), tr("Skipped %1 request that could not be read:"),
                tr("Skipped %1 requests that could not be read:"))
                    .toStdString()
                + reasons.toStdString()));
    }
    if (!conversion.notConverted.empty()) {
        QString lines;
        for (const std::string& line : conversion.notConverted)
            lines += QLatin1Char('\n') + transfer::text(line);
        m_core.notifier().notify(Notice(NoticeKind::Info,
            tr("Test script lines that are not one of the usual checks were kept as text, shown in each "
               "request's Tests tab:")
                    .toStdString()
                + lines.toStdString()));
    }
    // Comes last, after the notices, and also ends a run in which requests were skipped.
    succeed();
}

} // namespace brindlet
