/*
 * Edits the body of the draft request, with one button and one stacked page for each body type.
 * Edits are dispatched to the store as operations, and refresh() carries the state back into the
 * widgets. Since refresh() writes to the same widgets that report edits, each path needs a way to
 * tell the two apart: signals that fire for the user alone, a blocked signal, or a remembered
 * value such as m_rawShown. The body type string links the draft, the buttons and the pages.
 */
#include "ui/editor/BodyTab.h"

#include "core/model/Json.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/FlowLayout.h"
#include "ui/ThemedIconEngine.h"
#include "ui/editor/BinaryDropArea.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/FormDataTable.h"
#include "ui/editor/FormParts.h"
#include "ui/editor/JsonEditor.h"
#include "ui/editor/KeyValueTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace brindlet {

namespace {

// The value is what the draft stores as its bodyType and what keys both m_typeButtons and m_pages;
// the label is just the text on the button.
struct BodyTypeChoice {
    const char* value;
    const char* label;
};
// The order here is the order of the buttons. A new entry also needs a page in m_pages under the
// same value, or refresh() shows the "none" page for it.
constexpr std::array kBodyTypes { BodyTypeChoice { "none", "None" }, BodyTypeChoice { "json", "JSON" },
    BodyTypeChoice { "form-data", "Form Data" }, BodyTypeChoice { "x-www-form-urlencoded", "URL Encoded" },
    BodyTypeChoice { "raw", "Raw" }, BodyTypeChoice { "binary", "Binary" } };

// Call this once the layout is filled: the stretch keeps the content at the top, and anything
// added afterwards would land below it. The new widget takes over the layout and the widgets in
// it.
QWidget* page(QVBoxLayout* layout)
{
    layout->addStretch();
    auto* widget = new QWidget;
    widget->setLayout(layout);
    return widget;
}

QVBoxLayout* pageLayout()
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    return layout;
}

} // namespace

BodyTab::BodyTab(Store& store, Notifier& notifier, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_notifier(notifier)
{
    setObjectName(QStringLiteral("bodyTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* selector = new QWidget;
    selector->setObjectName(QStringLiteral("bodyTypeSelector"));
    // The choices wrap onto a second line in a narrow pane rather than being cut.
    auto* selectorLayout = new FlowLayout(selector, 0);
    selectorLayout->setContentsMargins(0, 0, 0, 0);
    m_types = new QButtonGroup(this);
    // In an exclusive group a click on the checked button leaves it checked, so one type stays
    // selected.
    m_types->setExclusive(true);
    for (std::size_t i = 0; i < kBodyTypes.size(); ++i) {
        const BodyTypeChoice& choice = kBodyTypes[i];
        auto* button = new QPushButton(tr(choice.label));
        button->setObjectName(QStringLiteral("bodyType_%1").arg(QLatin1String(choice.value)));
        button->setCheckable(true);
        button->setProperty("role", "segment");
        // With six choices, index 0 is "first", 5 is "last" and 1 to 4 are "middle".
        button->setProperty("position", i == 0 ? "first" : (i + 1 == kBodyTypes.size() ? "last" : "middle"));
        m_types->addButton(button);
        m_typeButtons[choice.value] = button;
        selectorLayout->addWidget(button);
        // The clicked signal doesn't fire for setChecked(), so refresh() can move the selection
        // without dispatching. The comparison drops a click on the type the draft already has.
        connect(button, &QPushButton::clicked, this, [this, value = std::string(choice.value)] {
            if (m_store.state().request.draft().bodyType != value)
                m_store.dispatch(ops::request::SetBodyType { value });
        });
    }
    layout->addWidget(selector);

    m_stack = new QStackedWidget;
    auto* none = new QLabel(tr("This request does not have a body."));
    none->setObjectName(QStringLiteral("bodyNone"));
    none->setProperty("role", "secondary");
    none->setAlignment(Qt::AlignCenter);
    none->setMinimumHeight(80);
    // addWidget() returns the page's index in the stack, and refresh() looks it up by body type.
    m_pages["none"] = m_stack->addWidget(none);
    m_pages["json"] = m_stack->addWidget(buildJsonPage());
    m_pages["form-data"] = m_stack->addWidget(buildFormDataPage());
    m_pages["x-www-form-urlencoded"] = m_stack->addWidget(buildUrlEncodedPage());
    m_pages["raw"] = m_stack->addWidget(buildRawPage());
    m_pages["binary"] = m_stack->addWidget(buildBinaryPage());
    layout->addWidget(m_stack);
    layout->addStretch();
}

QWidget* BodyTab::buildJsonPage()
{
    auto* layout = pageLayout();
    auto* toolbar = new QHBoxLayout;
    auto* format = new QPushButton(tr("Format JSON"));
    format->setObjectName(QStringLiteral("formatJsonButton"));
    toolbar->addWidget(format);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("codeFrame"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_json = new JsonEditor;
    frameLayout->addWidget(m_json);
    layout->addWidget(frame);
    connect(format, &QPushButton::clicked, this, &BodyTab::formatJson);
    connect(m_json, &JsonEditor::jsonEdited, this,
        [this](const std::string& json) { m_store.dispatch(ops::request::SetJsonBody { json }); });
    return page(layout);
}

QWidget* BodyTab::buildRawPage()
{
    auto* layout = pageLayout();
    m_raw = new QPlainTextEdit;
    m_raw->setObjectName(QStringLiteral("rawBodyEditor"));
    m_raw->setPlaceholderText(tr("Enter raw body content"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_raw->setFont(mono);
    const int line = QFontMetrics(mono).lineSpacing();
    // The editor is kept between 10 and 20 lines high, plus 14 pixels: with a line spacing of 16
    // that gives 174 to 334.
    m_raw->setMinimumHeight(line * 10 + 14);
    m_raw->setMaximumHeight(line * 20 + 14);
    layout->addWidget(m_raw);
    connect(m_raw, &QPlainTextEdit::textChanged, this, [this] {
        std::string raw = m_raw->toPlainText().toStdString();
        // textChanged also fires when refresh() calls setPlainText(). By then m_rawShown already
        // holds that text, so the two are equal and nothing is dispatched.
        if (raw == m_rawShown)
            return;
        // Remembered before the dispatch, so that a refresh() with this same text leaves the
        // editor alone; setPlainText() would reset the cursor and the undo history. The copy must
        // also come before raw is moved from.
        m_rawShown = raw;
        m_store.dispatch(ops::request::SetRawBody { std::move(raw) });
    });
    return page(layout);
}

QWidget* BodyTab::buildFormDataPage()
{
    auto* layout = pageLayout();
    auto* toolbar = new QHBoxLayout;
    auto* add = new QPushButton(ThemedIconEngine::icon(QStringLiteral("plus")), tr("Add Field"));
    add->setObjectName(QStringLiteral("addFormFieldButton"));
    toolbar->addWidget(add);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    m_formData = new FormDataTable(
        [this](std::size_t index, FormDataRow row) {
            m_store.dispatch(ops::request::UpdateFormData { index, std::move(row) });
        },
        [this](std::size_t index) { m_store.dispatch(ops::request::RemoveFormData { index }); });
    layout->addWidget(m_formData);
    // The button changes the draft and not the table; the new row reaches the table when refresh()
    // calls setRows().
    connect(add, &QPushButton::clicked, this,
        [this] { m_store.dispatch(ops::request::AddFormData { FormDataRow {} }); });
    return page(layout);
}

QWidget* BodyTab::buildUrlEncodedPage()
{
    auto* layout = pageLayout();
    auto* toolbar = new QHBoxLayout;
    auto* add = new QPushButton(ThemedIconEngine::icon(QStringLiteral("plus")), tr("Add Parameter"));
    add->setObjectName(QStringLiteral("addUrlEncodedButton"));
    toolbar->addWidget(add);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    m_urlEncoded = new KeyValueTable(
        { QStringLiteral("urlEncoded"), tr("Parameter name"), tr("Parameter value"), tr("Delete parameter"),
            false, true },
        [this](std::size_t index, KeyValueRow row) {
            m_store.dispatch(ops::request::UpdateUrlEncoded { index, std::move(row) });
        },
        [this](std::size_t index) { m_store.dispatch(ops::request::RemoveUrlEncoded { index }); });
    layout->addWidget(m_urlEncoded);
    connect(add, &QPushButton::clicked, this, [this] {
        m_store.dispatch(ops::request::AddUrlEncoded { { "", "", true, {} } });
    });
    return page(layout);
}

QWidget* BodyTab::buildBinaryPage()
{
    auto* layout = pageLayout();
    auto* area = new BinaryDropArea;
    layout->addWidget(area);
    auto* chosen = new QHBoxLayout;
    m_binaryFile = new QLabel;
    m_binaryFile->setObjectName(QStringLiteral("binaryFileName"));
    chosen->addWidget(m_binaryFile, 1);
    m_binaryRemove = new QPushButton(tr("Remove"));
    m_binaryRemove->setObjectName(QStringLiteral("binaryRemoveButton"));
    m_binaryRemove->setProperty("role", "link");
    chosen->addWidget(m_binaryRemove);
    layout->addLayout(chosen);

    // A file imported from `--data-urlencode name@file` goes out as "name=<its content, encoded>".
    m_binaryEncoding = new QWidget;
    auto* encoding = new QHBoxLayout(m_binaryEncoding);
    encoding->setContentsMargins(0, 0, 0, 0);
    m_binaryUrlEncode = new QCheckBox(tr("URL-encode as a form field"));
    m_binaryUrlEncode->setObjectName(QStringLiteral("binaryUrlEncode"));
    encoding->addWidget(m_binaryUrlEncode);
    m_binaryFieldName = new QLineEdit;
    m_binaryFieldName->setObjectName(QStringLiteral("binaryFieldName"));
    m_binaryFieldName->setPlaceholderText(tr("Field name (optional)"));
    m_binaryFieldName->setToolTip(tr("Without a name, the encoded content alone is sent"));
    encoding->addWidget(m_binaryFieldName, 1);
    layout->addWidget(m_binaryEncoding);
    // toggled fires for setChecked() as well as for the user, which is why refresh() blocks this
    // box's signals.
    connect(m_binaryUrlEncode, &QCheckBox::toggled, this,
        [this](bool on) { setBinaryEncoding(on, m_binaryFieldName->text()); });
    // textEdited fires for typing and not for setText(), so refresh() can fill the field without a
    // blocker.
    connect(m_binaryFieldName, &QLineEdit::textEdited, this,
        [this](const QString& name) { setBinaryEncoding(m_binaryUrlEncode->isChecked(), name); });
    connect(area, &BinaryDropArea::fileChosen, this, [this](const QString& path) {
        m_store.dispatch(ops::request::SetBinaryPath { path.toStdString() });
    });
    // An empty path stands for "no file"; refresh() treats it like an absent one and hides the
    // Remove button and the encoding row.
    connect(m_binaryRemove, &QPushButton::clicked, this,
        [this] { m_store.dispatch(ops::request::SetBinaryPath { "" }); });
    return page(layout);
}

// Stores both controls as one optional in a copy of the draft, then replaces the whole draft. Box
// on with "data" stores "data"; box on with an empty field stores an empty string, which still
// means encoded; box off stores nullopt, so the name then lives on in the field alone.
void BodyTab::setBinaryEncoding(bool urlEncoded, const QString& fieldName)
{
    Request draft = m_store.state().request.draft();
    draft.body.binaryUrlEncoded = urlEncoded ? std::optional(fieldName.toStdString()) : std::nullopt;
    m_store.dispatch(ops::request::ReplaceDraft { std::move(draft) });
}

void BodyTab::formatJson()
{
    const std::string text = m_json->json();
    try {
        // parse() throws before either write below, so invalid text stays as typed and the draft
        // is unchanged. An indent of 2 turns {"a":1} into three lines.
        const std::string formatted = Json::parse(text).dump(2);
        m_json->setJson(formatted);
        m_store.dispatch(ops::request::SetJsonBody { formatted });
    } catch (const Json::exception&) {
        m_notifier.notify({ NoticeKind::Error, "Invalid JSON" });
    }
}

// Brings every widget in line with the state. It may run while the user is typing, so the raw text
// and the field name are written only when they differ from what is shown.
void BodyTab::refresh(const State& state)
{
    const Request& draft = state.request.draft();
    const std::optional<editor::BodyTypeLock> lock = editor::bodyTypeLock(draft.headers);
    for (const auto& [value, button] : m_typeButtons) {
        // Without a lock every type can be chosen; with one, derived from the draft's headers,
        // just the types it allows.
        button->setEnabled(!lock || lock->allows(value));
        // The order of the loop doesn't matter. Unchecking the checked button of an exclusive
        // group has no effect, and checking the matching one releases the other. Going from
        // "binary" to "json", "binary" is visited first and stays checked until "json" is set.
        if (button->isChecked() != (value == draft.bodyType))
            button->setChecked(value == draft.bodyType);
    }
    const auto pageOf = m_pages.find(draft.bodyType);
    // A body type with no page falls back to the "none" page, which the constructor always adds.
    form::showPage(m_stack, pageOf == m_pages.end() ? m_pages["none"] : pageOf->second);

    const RequestBody& body = draft.body;
    // The default text stands in for an absent JSON body; one that is present but empty is shown
    // empty.
    m_json->setJson(body.json.value_or(std::string(RequestBody::kDefaultJson)));
    const std::string raw = body.raw.value_or("");
    if (raw != m_rawShown) {
        // Must be set before setPlainText(), whose textChanged handler compares against it; the
        // other way round, showing the state would dispatch it as an edit.
        m_rawShown = raw;
        m_raw->setPlainText(QString::fromStdString(raw));
    }
    m_formData->setRows(body.formData.value_or(std::vector<FormDataRow> {}));
    m_urlEncoded->setRows(body.urlencoded.value_or(std::vector<KeyValueRow> {}));
    const std::string binary = body.binaryPath.value_or("");
    m_binaryFile->setText(binary.empty() ? QString() : QString::fromStdString(editor::fileNameOf(binary)));
    m_binaryFile->setToolTip(QString::fromStdString(binary));
    m_binaryRemove->setVisible(!binary.empty());
    m_binaryEncoding->setVisible(!binary.empty());
    // Without the blocker, setChecked() would reach setBinaryEncoding() and replace the draft in
    // the middle of a refresh. It lasts until the function returns and covers the check box alone.
    const QSignalBlocker quietCheck(m_binaryUrlEncode);
    m_binaryUrlEncode->setChecked(body.binaryUrlEncoded.has_value());
    m_binaryFieldName->setEnabled(body.binaryUrlEncoded.has_value());
    // A name stays in the field while the encoding is off, so turning it on again brings it back;
    // another file (or request) starts from its own.
    if (body.binaryUrlEncoded || binary != m_binaryShown) {
        const QString fieldName = QString::fromStdString(body.binaryUrlEncoded.value_or(""));
        // Writing the same text again would move the cursor to the end while the user types in the
        // middle of the name.
        if (m_binaryFieldName->text() != fieldName)
            m_binaryFieldName->setText(fieldName);
    }
    // Updated last, because the test above needs the path from the previous refresh.
    m_binaryShown = binary;
}

} // namespace brindlet
