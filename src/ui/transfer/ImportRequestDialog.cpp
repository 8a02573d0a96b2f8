/*
 * Turns pasted text into one request, and can store that request in a collection on the way out.
 * The chosen format drives the help texts and the parser, while each edit of the text updates the
 * Import button and may switch the format to cURL. Import runs a chain of checks that stops at the
 * first failure and shows it in the error box; only when all have passed is the request stored, if
 * asked for, and then sent out by signal. The dialog does not close itself on success: that is
 * left to whoever receives the signal. Cancelling clears the fields, whereas accepting leaves them
 * for the next opening.
 */
#include "ui/transfer/ImportRequestDialog.h"

#include "core/formats/CurlParser.h"
#include "core/formats/OpenApiImport.h"
#include "core/formats/PostmanImport.h"
#include "core/formats/TextUtil.h"
#include "core/model/Json.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/collections/CollectionNames.h"
#include "ui/collections/DialogParts.h"
#include "ui/editor/FormParts.h"
#include "ui/transfer/Alert.h"
#include "ui/transfer/RequestImportHelp.h"
#include "ui/transfer/TransferText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The position in this list is also the button id and the index into the constructor's labels, so
// the orders must match. The first entry is the starting format and must stay cURL:
// onTextChanged() and submit() use front() to mean it.
const QStringList kFormats { QStringLiteral("curl"), QStringLiteral("postman"), QStringLiteral("openapi") };

} // namespace

// Builds the widgets from top to bottom and sets the first format only at the end, because
// setFormat() touches the format buttons, the error box, the help labels, the text field and the
// tip, which must exist by then.
ImportRequestDialog::ImportRequestDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_format(kFormats.front())
{
    setObjectName(QStringLiteral("importRequestDialog"));
    setWindowTitle(tr("Import Request"));
    setModal(true);
    setFixedWidth(700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(tr("Import Request"));
    title->setProperty("role", "title");
    layout->addWidget(title);

    m_error = new Alert(QStringLiteral("error"), QStringLiteral("importRequestError"), true);
    layout->addWidget(m_error);

    auto* formatRow = new QHBoxLayout;
    formatRow->setSpacing(0);
    auto* formatLabel = new QLabel(tr("Import Format:"));
    formatLabel->setProperty("role", "fieldLabel");
    formatRow->addWidget(formatLabel);
    formatRow->addSpacing(10);
    m_formats = new QButtonGroup(this);
    const QStringList labels { tr("cURL"), tr("Postman"), tr("OpenAPI") };
    for (int i = 0; i < kFormats.size(); ++i) {
        auto* button = new QPushButton(labels[i]);
        button->setObjectName(QStringLiteral("format_") + kFormats[i]);
        button->setCheckable(true);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the name
        // field would then click one. It is switched off here and on the buttons of the bottom
        // row.
        button->setAutoDefault(false);
        button->setProperty("role", "segment");
        if (i == 0)
            button->setProperty("position", "first");
        if (i == kFormats.size() - 1)
            button->setProperty("position", "last");
        // The id is the index into kFormats, which the click handler below uses to get the format
        // back: id 1 gives "postman".
        m_formats->addButton(button, i);
        formatRow->addWidget(button);
    }
    formatRow->addStretch(1);
    layout->addLayout(formatRow);
    // idClicked comes only from a click, not from setChecked(), so setFormat() can check a button
    // without being called again.
    connect(m_formats, &QButtonGroup::idClicked, this, [this](int id) { setFormat(kFormats[id]); });

    m_help = new Alert(QStringLiteral("info"), QStringLiteral("importRequestHelp"), true);
    m_helpList = form::note({}, nullptr);
    m_help->body()->addWidget(m_helpList);
    m_helpExampleTitle = new QLabel;
    m_helpExampleTitle->setProperty("role", "strong");
    m_help->body()->addWidget(m_helpExampleTitle);
    m_helpExample = new QLabel;
    m_helpExample->setObjectName(QStringLiteral("importRequestExample"));
    m_helpExample->setProperty("role", "mono");
    m_helpExample->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_help->body()->addWidget(m_helpExample);
    layout->addWidget(m_help);

    m_text = dialog::multiLine(QStringLiteral("importRequestText"), {}, 10);
    // Tab types a tab character here instead of moving the focus, which suits indented text.
    m_text->setTabChangesFocus(false);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, &ImportRequestDialog::onTextChanged);

    m_save = new QCheckBox(tr("Save to Collection"));
    m_save->setObjectName(QStringLiteral("importRequestSave"));
    layout->addWidget(m_save);
    m_saveFields = new QWidget;
    auto* saveLayout = new QHBoxLayout(m_saveFields);
    saveLayout->setContentsMargins(24, 0, 0, 0);
    saveLayout->setSpacing(12);
    m_collection = new QComboBox;
    m_collection->setObjectName(QStringLiteral("importRequestCollection"));
    saveLayout->addWidget(dialog::labelled(tr("Collection:"), m_collection), 1);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("importRequestName"));
    m_name->setPlaceholderText(tr("Enter request name (e.g., Get Users)"));
    saveLayout->addWidget(dialog::labelled(tr("Request Name:"), m_name), 1);
    m_saveFields->hide();
    layout->addWidget(m_saveFields);
    // Visibility follows the check box, so setSaveTarget() and clear() show or hide these fields
    // just by setting it.
    connect(m_save, &QCheckBox::toggled, m_saveFields, &QWidget::setVisible);
    // Slots run in the order they were connected. This one must come second, so that the size is
    // worked out after the fields have been shown or hidden.
    connect(m_save, &QCheckBox::toggled, this, [this] { adjustSize(); });

    m_tip = form::note({}, "hint");
    m_tip->setObjectName(QStringLiteral("importRequestTip"));
    layout->addWidget(m_tip);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* help = new QPushButton(tr("Help"));
    help->setObjectName(QStringLiteral("importRequestHelpButton"));
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, &ImportRequestDialog::toggleHelp);
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* clearButton = new QPushButton(tr("Clear"));
    clearButton->setObjectName(QStringLiteral("importRequestClear"));
    clearButton->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, this, &ImportRequestDialog::clear);
    buttons->addWidget(clearButton);
    m_import = new QPushButton(tr("Import"));
    m_import->setObjectName(QStringLiteral("importRequestImport"));
    m_import->setProperty("role", "primary");
    m_import->setAutoDefault(false);
    connect(m_import, &QPushButton::clicked, this, &ImportRequestDialog::submit);
    buttons->addWidget(m_import);
    layout->addLayout(buttons);

    setFormat(m_format);
    // No edit has happened yet, so this call gives the Import button its first state: disabled, as
    // the text is empty.
    onTextChanged();
}

void ImportRequestDialog::showEvent(QShowEvent* event)
{
    // Collections may have been added, renamed or removed since the last opening, so the list is
    // rebuilt on showing.
    fillCollections();
    QDialog::showEvent(event);
    m_text->setFocus();
}

// Rebuilds the list from the store and keeps the choice by id, not by position. If the second of
// two collections was chosen and the first is now gone, the choice moves from index 1 to index 0
// and still means the same collection.
void ImportRequestDialog::fillCollections()
{
    const QString keep = m_collection->currentData().toString();
    const QSignalBlocker block(m_collection);
    m_collection->clear();
    const auto& collections = m_core.store().state().collection.collections;
    for (const Collection& collection : collections)
        m_collection->addItem(transfer::text(collection.name), transfer::text(collection.id));
    m_collection->setPlaceholderText(
        collections.empty() ? tr("No collections found. Create one first.") : tr("Select a collection"));
    // The index is set outright because filling an empty combo box can select its first item. With
    // no earlier choice it is -1, and findData() also answers -1 for an id that is gone; either
    // way nothing is selected and the placeholder shows.
    m_collection->setCurrentIndex(keep.isEmpty() ? -1 : m_collection->findData(keep));
}

// `format` must be one of kFormats, since its index there picks the button to check. An error
// shown for the previous format is dropped, but the text stays, so the same paste can be tried in
// another format.
void ImportRequestDialog::setFormat(const QString& format)
{
    m_format = format;
    m_formats->button(static_cast<int>(kFormats.indexOf(format)))->setChecked(true);
    m_error->hide();
    updateFormatTexts();
}

// Fires textChanged, so text that starts with a cURL command also switches the format. To force
// another format, call setFormat() after this, not before.
void ImportRequestDialog::setText(const QString& text)
{
    m_text->setPlainText(text);
}

void ImportRequestDialog::setSaveTarget(const QString& collectionId, const QString& name)
{
    // Before the first showing the list is still empty and findData() would find nothing. The
    // choice made here survives the refill in showEvent(), which keeps the current id. An id that
    // is not in the list leaves nothing selected.
    fillCollections();
    m_save->setChecked(true);
    m_collection->setCurrentIndex(m_collection->findData(collectionId));
    m_name->setText(name);
}

QString ImportRequestDialog::errorText() const
{
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // the dialog is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

bool ImportRequestDialog::helpShown() const
{
    return !m_help->isHidden();
}

void ImportRequestDialog::toggleHelp()
{
    m_help->setVisible(!helpShown());
}

void ImportRequestDialog::updateFormatTexts()
{
    const RequestImportHelp help = requestImportHelp(m_format);
    m_text->setPlaceholderText(help.placeholder);
    m_tip->setText(help.tip);
    // Remembered before the help box is filled and restored at the end, so switching the format
    // leaves the help open or closed as the user had it.
    const bool shown = helpShown();
    m_help->present(tr("%1 Import Help").arg(m_format.toUpper()), { help.intro });
    // Joins heading and points into one text, a line for each point. Formats without a list leave
    // it empty, and the label is then hidden so that it takes no space.
    QString list = help.listTitle;
    for (const QString& point : help.points)
        list += QStringLiteral("\n•  ") + point;
    m_helpList->setText(list);
    m_helpList->setVisible(!list.isEmpty());
    m_helpExampleTitle->setText(help.exampleTitle);
    m_helpExample->setText(help.example);
    m_help->setVisible(shown);
}

void ImportRequestDialog::onTextChanged()
{
    const QString text = m_text->toPlainText();
    m_import->setEnabled(!text.trimmed().isEmpty());
    m_error->hide();
    // A pasted command decides the format by itself.
    if (m_format != kFormats.front() && text.trimmed().startsWith(QStringLiteral("curl ")))
        setFormat(kFormats.front());
}

void ImportRequestDialog::showError(const QString& message)
{
    m_error->present(tr("Import Error"), { message });
}

// Reads the text in the chosen format only; it does not try the others. Each branch checks the
// basic shape first, so that the wrong kind of text gets a plain message, and then lets the parser
// do the work. Any format other than the two named ones is read as cURL.
Result<Request> ImportRequestDialog::parse(const std::string& text) const
{
    const auto failure = [](const QString& message) {
        return std::unexpected(Error::make("import", message.toStdString()));
    };
    if (m_format == QLatin1String("postman")) {
        const QString invalidJson
            = tr("Invalid JSON format. Please paste a valid Postman collection or request.");
        if (!parseJson(text))
            return failure(invalidJson);
        Result<Request> request = parsePostmanRequest(text);
        // The parser can report bad JSON itself, and that gets the same wording as the check
        // above. Its other errors pass through unchanged.
        if (!request && request.error().code == "invalid_json")
            return failure(invalidJson);
        return request;
    }
    if (m_format == QLatin1String("openapi")) {
        if (!isOpenApiText(text))
            return failure(tr(
                "Invalid OpenAPI specification. Must be a valid OpenAPI 3.x spec in JSON or YAML format."));
        Result<Request> request = parseOpenApiRequest(text);
        // Puts a prefix before the parser's message, with a general text in its place when that
        // message is empty.
        if (!request)
            return failure(
                tr("OpenAPI parsing error: %1")
                    .arg(request.error().message.empty() ? tr("Failed to parse OpenAPI specification")
                                                         : transfer::text(request.error().message)));
        return request;
    }
    if (!isCurlCommand(text))
        return failure(tr("Invalid cURL command. Command must start with \"curl\""));
    return parseCurlCommand(text);
}

// Nothing is stored or sent until the text, the URL and any save fields have passed, so a failed
// attempt changes only the error box and can be repeated after a correction.
void ImportRequestDialog::submit()
{
    const std::string text = m_text->toPlainText().toStdString();
    // The button is disabled for blank text, but this method is public and can be called without
    // it.
    if (trim(text).empty()) {
        showError(m_format == kFormats.front() ? tr("Please enter a cURL command")
                                               : tr("Please enter import content"));
        return;
    }
    Result<Request> request = parse(text);
    if (!request) {
        showError(request.error().message.empty() ? tr("Failed to parse %1 content").arg(m_format)
                                                  : transfer::text(request.error().message));
        return;
    }
    // A parse can succeed without giving an address, so the URL is checked separately.
    if (trim(request->url).empty()) {
        showError(tr("No valid URL found in the import content"));
        return;
    }
    if (m_save->isChecked()) {
        // Looked up again in the store by id, so that the checks below see the collection as it is
        // now and not as it was when the list was filled.
        const Collection* target = findCollection(
            m_core.store().state().collection, m_collection->currentData().toString().toStdString());
        // Trimmed before the checks: a name of spaces counts as empty, and " Get Users " is
        // compared and stored as "Get Users".
        const std::string name(trim(m_name->text().toStdString()));
        if (target == nullptr) {
            showError(tr("Please select a collection to save to"));
            return;
        }
        if (name.empty()) {
            showError(tr("Please enter a name for the request"));
            return;
        }
        // The store refuses a clashing name without a word; say so instead of losing the save.
        if (nameTaken(target->items, name)) {
            showError(tr("A request named \"%1\" already exists in \"%2\"")
                          .arg(transfer::text(name), transfer::text(target->name)));
            return;
        }
        m_core.store().dispatch(ops::collection::AddRequest { target->id, std::nullopt, name, *request });
    }
    // Sent with or without saving, and after the store has the saved copy.
    Q_EMIT imported(*request, m_format);
}

// Unchecking the box also hides the save fields and shrinks the dialog through the toggled
// connections. With index -1 the next fillCollections() has no id to keep, so no collection is
// chosen. The format is left as it is.
void ImportRequestDialog::clear()
{
    m_text->clear();
    m_error->hide();
    m_save->setChecked(false);
    m_collection->setCurrentIndex(-1);
    m_name->clear();
}

void ImportRequestDialog::reject()
{
    clear();
    // clear() keeps the format, so cancelling has to set it back here. accept() does not pass
    // through this method, which is why the fields survive an import.
    setFormat(kFormats.front());
    QDialog::reject();
}

} // namespace brindlet
