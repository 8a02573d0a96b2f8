/*
 * Edits the draft's assertions and captures as rows of widgets. The tab keeps its own copy of both
 * lists, and the handlers of a row reach their entry by its index in that copy. An edit goes to
 * the copy first, then to the store as a whole list; when the store's state comes back through
 * refresh(), it equals the copy and the rows stay as they are, so typing keeps its focus and
 * cursor. Rows are built anew when a list changes from outside, when rows are added or removed, or
 * when a choice alters which fields or hints a row needs.
 */
#include "ui/editor/TestsTab.h"

#include "core/state/Store.h"
#include "ui/ThemedIconEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace brindlet {

namespace {

// One entry of a drop-down: `value` is what the model stores, `label` the untranslated text for
// the user.
struct Choice {
    std::string_view value;
    const char* label;
};

// The order here is the order in the drop-down. QT_TR_NOOP only marks the labels for translation;
// choiceBox() looks the translation up when it builds a box, as these tables are set up before a
// translator can be installed.
const std::vector<Choice> kTargets { { check_target::kStatus, QT_TR_NOOP("Status") },
    { check_target::kHeader, QT_TR_NOOP("Header") }, { check_target::kJsonPath, QT_TR_NOOP("JSON value") },
    { check_target::kBody, QT_TR_NOOP("Body text") },
    { check_target::kResponseTime, QT_TR_NOOP("Time (ms)") },
    { check_target::kBodySize, QT_TR_NOOP("Size (bytes)") } };

// Offered for every target alike. The two "exist" operators make needsExpected() hide the value
// field.
const std::vector<Choice> kOperators { { check_operator::kEquals, QT_TR_NOOP("equals") },
    { check_operator::kNotEquals, QT_TR_NOOP("does not equal") },
    { check_operator::kContains, QT_TR_NOOP("contains") },
    { check_operator::kNotContains, QT_TR_NOOP("does not contain") },
    { check_operator::kMatches, QT_TR_NOOP("matches regex") },
    { check_operator::kLessThan, QT_TR_NOOP("less than") },
    { check_operator::kGreaterThan, QT_TR_NOOP("greater than") },
    { check_operator::kExists, QT_TR_NOOP("exists") },
    { check_operator::kNotExists, QT_TR_NOOP("does not exist") },
    { check_operator::kIsType, QT_TR_NOOP("is of type") } };

// The chosen source decides the placeholder of the capture's property field, see
// rebuildCaptures().
const std::vector<Choice> kSources { { capture_source::kJsonPath, QT_TR_NOOP("JSON value") },
    { capture_source::kHeader, QT_TR_NOOP("Header") },
    { capture_source::kBodyPattern, QT_TR_NOOP("Body regex") } };

const std::vector<Choice> kScopes { { capture_scope::kEnvironment, QT_TR_NOOP("Environment") },
    { capture_scope::kCollection, QT_TR_NOOP("Collection") } };

// Free functions have no tr() of their own, so this names the context that tr() uses inside the
// tab's class.
QString translated(const char* text)
{
    return QCoreApplication::translate("brindlet::TestsTab", text);
}

// A choice the file holds but this version does not know stays selectable, so it is not lost.
QComboBox* choiceBox(const std::vector<Choice>& choices, const std::string& current, const QString& name,
    std::function<void(std::string)> changed)
{
    // The box shows the label and carries the stored value as item data, so translating a label
    // does not change what is saved.
    auto* box = new QComboBox;
    box->setObjectName(name);
    // A string_view need not end in a null character, so its length goes along with the pointer.
    for (const Choice& choice : choices)
        box->addItem(
            translated(choice.label), QString::fromUtf8(choice.value.data(), qsizetype(choice.value.size())));
    // Searches the item data, not the labels. An unknown target is added behind the six known ones
    // as the seventh item, which gives index 7 - 1 = 6.
    int index = box->findData(QString::fromStdString(current));
    if (index < 0) {
        box->addItem(QString::fromStdString(current), QString::fromStdString(current));
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
    // Emitted for the user's choice only, so selecting the current item above reports nothing.
    // Picking the same item again does report it, with an unchanged value.
    QObject::connect(box, &QComboBox::activated, box,
        [box, changed = std::move(changed)](int) { changed(box->currentData().toString().toStdString()); });
    return box;
}

QLineEdit* textBox(const std::string& current, const QString& placeholder, const QString& name,
    std::function<void(std::string)> changed)
{
    auto* edit = new QLineEdit(QString::fromStdString(current));
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    // Reports typing but not text set by code. It fires per keystroke, so `changed` must not
    // rebuild the row, or the field would vanish under the cursor.
    QObject::connect(edit, &QLineEdit::textEdited, edit,
        [changed = std::move(changed)](const QString& text) { changed(text.toStdString()); });
    return edit;
}

QCheckBox* enabledBox(bool enabled, const QString& name, std::function<void(bool)> changed)
{
    auto* box = new QCheckBox;
    box->setObjectName(name);
    box->setChecked(enabled);
    box->setToolTip(QCoreApplication::translate("brindlet::TestsTab", "Enabled"));
    // toggled also fires when code sets the box, so the connection comes after setChecked(); the
    // other way round, building a row for an enabled entry would count as an edit.
    QObject::connect(box, &QCheckBox::toggled, box, std::move(changed));
    return box;
}

QToolButton* removeButton(const QString& name, const QString& tip, std::function<void()> clicked)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(ThemedIconEngine::icon(QStringLiteral("trash"), IconTone::Error));
    button->setToolTip(tip);
    // The button serves as the context object, so the connection and the handler stored in it go
    // when the button is deleted.
    QObject::connect(button, &QToolButton::clicked, button, std::move(clicked));
    return button;
}

// Rows are rebuilt from a signal of one of their own widgets, so they go on the next turn.
void clearRows(QVBoxLayout* rows)
{
    // takeAt() hands over the layout item, which is deleted here, but not its widget, which is
    // treated separately. It returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = rows->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr); // out of the tab at once, so no lookup finds the old row
            widget->deleteLater();
        }
        delete item;
    }
}

// Edits of row `i` of a list on show: the list changes first, then the store, so the store's echo
// finds nothing to rebuild; a change of kind (`reshape`) rebuilds the rows, as their fields differ.
template <typename Row> struct RowEdits {
    // Refers to the tab's own list, not to a copy, so the tab must outlive the handlers; it does,
    // as their widgets are its children.
    std::vector<Row>& rows;
    // Right only until a row is removed, since later rows move up. That is why remove() rebuilds
    // the rows afterwards.
    std::size_t i;
    std::function<void()> store;
    std::function<void()> rebuild;

    // Makes the handler for one field of the row. `member` is a pointer to a data member and the
    // handler's parameter is generic, so the same code serves text and check boxes.
    template <typename Member> auto set(Member member, bool reshape) const
    {
        // Takes a copy of the whole struct, because the original is a local of the rebuild loop
        // and is gone when the user edits. The copied reference still points at the tab's list.
        return [edits = *this, member, reshape](auto value) {
            edits.rows[edits.i].*member = std::move(value);
            edits.store();
            if (reshape)
                edits.rebuild();
        };
    }

    std::function<void()> remove() const
    {
        // Removing entry 1 of three makes entry 2 the new entry 1, so the rebuild gives the
        // remaining rows fresh indices and object names. It has to be asked for here, as the
        // store's echo equals the shortened list.
        return [edits = *this] {
            edits.rows.erase(edits.rows.begin() + std::ptrdiff_t(edits.i));
            edits.store();
            edits.rebuild();
        };
    }
};

// Lines up widgets, each paired with its stretch: 0 keeps the widget's own width, and the others
// share the spare width in proportion. The row becomes the parent of the widgets, so deleting it
// deletes them.
QWidget* rowOf(std::initializer_list<std::pair<QWidget*, int>> parts)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const auto& [widget, stretch] : parts)
        layout->addWidget(widget, stretch);
    return row;
}

QLabel* hintLabel(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("role", QStringLiteral("hint"));
    label->setWordWrap(true);
    return label;
}

// Header and JSON value need a name or path to look up. For other targets, unknown ones included,
// the field is hidden, but its text stays in the entry.
bool needsProperty(std::string_view target)
{
    return target == check_target::kHeader || target == check_target::kJsonPath;
}

// Existence is checked without a value to compare with. An unknown operator keeps the field
// visible.
bool needsExpected(std::string_view op)
{
    return op != check_operator::kExists && op != check_operator::kNotExists;
}

} // namespace

TestsTab::TestsTab(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("testsTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    // Builds one titled section and returns its add button. The row layout and the hint come back
    // through the reference parameters, as later rebuilds need them.
    const auto section = [&](const QString& title, const QString& hint, const QString& addLabel,
                             const QString& addName, QVBoxLayout*& rows, QWidget*& empty) {
        auto* heading = new QLabel(title);
        heading->setProperty("role", QStringLiteral("heading"));
        layout->addWidget(heading);
        // Visible from the start, which fits the lists that begin empty: a first refresh() with a
        // draft without tests finds no difference and so rebuilds nothing.
        empty = hintLabel(hint);
        empty->setObjectName(addName + QStringLiteral("Hint"));
        layout->addWidget(empty);
        rows = new QVBoxLayout;
        rows->setSpacing(6);
        layout->addLayout(rows);
        auto* add = new QPushButton(ThemedIconEngine::icon(QStringLiteral("plus")), addLabel);
        add->setObjectName(addName);
        auto* bar = new QHBoxLayout;
        bar->addWidget(add);
        bar->addStretch();
        layout->addLayout(bar);
        return add;
    };
    QPushButton* addAssertion = section(tr("Assertions"),
        tr("Checked on every answer. A request with assertions passes when all of them pass."),
        tr("Add Assertion"), QStringLiteral("addAssertionButton"), m_assertionRows, m_noAssertions);
    layout->addSpacing(8);
    QPushButton* addCapture = section(tr("Captures"),
        tr("Set a variable from each passing answer, for the requests that follow."), tr("Add Capture"),
        QStringLiteral("addCaptureButton"), m_captureRows, m_noCaptures);
    m_scriptNote = hintLabel({});
    m_scriptNote->setObjectName(QStringLiteral("unconvertedScriptNote"));
    layout->addWidget(m_scriptNote);
    layout->addStretch();

    // The list grows before the dispatch, so a refresh set off by it sees equal lists. The rebuild
    // that shows the new row must therefore be called here.
    connect(addAssertion, &QPushButton::clicked, this, [this] {
        m_assertions.emplace_back();
        storeAssertions();
        rebuildAssertions();
    });
    connect(addCapture, &QPushButton::clicked, this, [this] {
        m_captures.emplace_back();
        storeCaptures();
        rebuildCaptures();
    });
}

// Takes over lists that differ from those on show, for example after a switch to another draft. A
// missing list and an empty one are treated alike.
void TestsTab::refresh(const State& state)
{
    const Request& draft = state.request.draft();
    if (auto assertions = draft.assertions.value_or(std::vector<Assertion> {}); assertions != m_assertions) {
        m_assertions = std::move(assertions);
        rebuildAssertions();
    }
    if (auto captures = draft.captures.value_or(std::vector<Capture> {}); captures != m_captures) {
        m_captures = std::move(captures);
        rebuildCaptures();
    }
    m_scriptNote->setVisible(draft.unconvertedScript.has_value());
    // The text is set only when there is some; otherwise the hidden label keeps its old text.
    if (draft.unconvertedScript)
        m_scriptNote->setText(tr("Imported script lines that could not become rows:\n%1")
                                  .arg(QString::fromStdString(*draft.unconvertedScript)));
}

void TestsTab::storeAssertions()
{
    // Sends the whole list, even for a single typed character.
    m_store.dispatch(ops::request::SetAssertions { m_assertions });
}

void TestsTab::storeCaptures()
{
    m_store.dispatch(ops::request::SetCaptures { m_captures });
}

// Builds the rows from the tab's own list, not from the store, so that list must be up to date
// before the call.
void TestsTab::rebuildAssertions()
{
    clearRows(m_assertionRows);
    m_noAssertions->setVisible(m_assertions.empty());
    for (std::size_t i = 0; i < m_assertions.size(); ++i) {
        const Assertion& assertion = m_assertions[i];
        // Added to the object names, so the widgets of the first row end in 0.
        const QString n = QString::number(i);
        const RowEdits<Assertion> edits { m_assertions, i, [this] { storeAssertions(); },
            [this] { rebuildAssertions(); } };
        // Holds `edits` by reference, which is fine within this pass of the loop: the handlers
        // that set() returns carry their own copy.
        const auto edit = [&edits](auto member, bool reshape) { return edits.set(member, reshape); };
        // Created even when it is about to be hidden, so the row has the same widgets for each
        // target.
        auto* property = textBox(assertion.property,
            assertion.target == check_target::kHeader ? tr("Header name") : tr("$.data[0].id"),
            QStringLiteral("assertionProperty") + n, edit(&Assertion::property, false));
        property->setVisible(needsProperty(assertion.target));
        auto* expected = textBox(assertion.expected,
            assertion.op == check_operator::kIsType ? tr("string, number, boolean, array, object, null")
                                                    : tr("Expected value"),
            QStringLiteral("assertionExpected") + n, edit(&Assertion::expected, false));
        expected->setVisible(needsExpected(assertion.op));
        // Target and operator pass true for `reshape`, as they decide which fields show and what
        // their placeholders say. The check box and text fields pass false, which keeps the widget
        // in use alive.
        m_assertionRows->addWidget(rowOf({
            { enabledBox(assertion.enabled, QStringLiteral("assertionEnabled") + n,
                  edit(&Assertion::enabled, false)),
                0 },
            { choiceBox(kTargets, assertion.target, QStringLiteral("assertionTarget") + n,
                  edit(&Assertion::target, true)),
                0 },
            { property, 2 },
            { choiceBox(kOperators, assertion.op, QStringLiteral("assertionOperator") + n,
                  edit(&Assertion::op, true)),
                0 },
            { expected, 2 },
            { removeButton(QStringLiteral("removeAssertion") + n, tr("Delete assertion"), edits.remove()),
                0 },
        }));
    }
}

// Works like rebuildAssertions(), except that no field is hidden: the source changes only a
// placeholder.
void TestsTab::rebuildCaptures()
{
    clearRows(m_captureRows);
    m_noCaptures->setVisible(m_captures.empty());
    for (std::size_t i = 0; i < m_captures.size(); ++i) {
        const Capture& capture = m_captures[i];
        const QString n = QString::number(i);
        const RowEdits<Capture> edits { m_captures, i, [this] { storeCaptures(); },
            [this] { rebuildCaptures(); } };
        const auto edit = [&edits](auto member, bool reshape) { return edits.set(member, reshape); };
        // The fallback is the JSON path hint, which an unknown source gets as well.
        const QString propertyHint = capture.source == capture_source::kHeader ? tr("Header name")
            : capture.source == capture_source::kBodyPattern                   ? tr("\"token\":\"([^\"]+)\"")
                                                                               : tr("$.token");
        // Only the source rebuilds the row, because the property's placeholder depends on it. The
        // scope changes no other field, so its edit is just stored.
        m_captureRows->addWidget(rowOf({
            { enabledBox(
                  capture.enabled, QStringLiteral("captureEnabled") + n, edit(&Capture::enabled, false)),
                0 },
            { textBox(capture.variable, tr("Variable"), QStringLiteral("captureVariable") + n,
                  edit(&Capture::variable, false)),
                1 },
            { choiceBox(kSources, capture.source, QStringLiteral("captureSource") + n,
                  edit(&Capture::source, true)),
                0 },
            { textBox(capture.property, propertyHint, QStringLiteral("captureProperty") + n,
                  edit(&Capture::property, false)),
                2 },
            { choiceBox(
                  kScopes, capture.scope, QStringLiteral("captureScope") + n, edit(&Capture::scope, false)),
                0 },
            { removeButton(QStringLiteral("removeCapture") + n, tr("Delete capture"), edits.remove()), 0 },
        }));
    }
}

} // namespace brindlet
