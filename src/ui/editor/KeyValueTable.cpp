/*
 * Shows key/value rows as editable lines and reports edits, removals and moves through callbacks.
 * setRows takes the rows in, adds or drops widget rows at the end to match and fills them through
 * showRow and showValue. User input runs from a signal handler through indexOf, which finds the
 * sender's current row, to edit, which reports a changed row. The options decide what a row has:
 * header tables add suggestions and masking of sensitive values, and a move callback adds a menu
 * and Alt with the arrow keys. Leaving a value field runs showValue again, which masks a secret
 * just typed.
 */
#include "ui/editor/KeyValueTable.h"

#include "core/execution/Masking.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/ToggleSwitch.h"

#include <QCheckBox>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStringListModel>
#include <QToolButton>

namespace brindlet {

namespace {

constexpr int kToggleColumn = 64;
constexpr int kActionsColumn = 64;

QStringList toQt(const std::vector<std::string>& texts)
{
    QStringList list;
    list.reserve(qsizetype(texts.size()));
    for (const std::string& text : texts)
        list << QString::fromStdString(text);
    return list;
}

// The field owns its completer, while the model may be shared, as the header names are. Matching
// looks inside the entries and ignores case, so typing "type" offers "Content-Type" if it is in
// the list.
QCompleter* makeCompleter(QStringListModel* model, QObject* parent)
{
    auto* completer = new QCompleter(model, parent);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    return completer;
}

// setText puts the cursor at the end, so writing back the text the user is typing in the middle of
// would make it jump.
void setTextKeepingCursor(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// A fixed-width cell so the header line and every row share their columns.
QWidget* cell(QWidget* content, int width, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* box = new QWidget;
    box->setFixedWidth(width);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(content, 0, alignment);
    return box;
}

} // namespace

// The table starts without rows and waits for setRows. An empty move callback switches reordering
// off throughout: no menu button and no key handling.
KeyValueTable::KeyValueTable(
    Options options, UpdateRow update, RemoveRow remove, MoveRow move, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_update(std::move(update))
    , m_remove(std::move(remove))
    , m_move(std::move(move))
{
    setObjectName(m_options.name + QStringLiteral("Table"));
    // Rows keep their natural height however tall the page around them is.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("tableHeader"));
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(8, 6, 8, 6);
    headerLayout->setSpacing(8);
    const auto title = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setProperty("role", "columnTitle");
        return label;
    };
    headerLayout->addWidget(cell(title(m_options.checkbox ? QString() : tr("Enabled")), kToggleColumn));
    headerLayout->addWidget(title(tr("Key")), 1);
    headerLayout->addWidget(title(tr("Value")), 1);
    headerLayout->addWidget(cell(title(tr("Actions")), kActionsColumn));
    outer->addWidget(header);

    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    outer->addWidget(rows);

    m_emptyHint = new QLabel(tr("No data"));
    m_emptyHint->setObjectName(m_options.name + QStringLiteral("Empty"));
    m_emptyHint->setProperty("role", "secondary");
    static_cast<QLabel*>(m_emptyHint)->setAlignment(Qt::AlignCenter);
    m_emptyHint->setContentsMargins(0, 16, 0, 16);
    outer->addWidget(m_emptyHint);

    if (m_options.headers)
        m_nameSuggestions = new QStringListModel(toQt(editor::headerNameSuggestions()), this);
}

// Widget rows are tied to a position, not to a row's content: when the first of three rows is
// removed, the third container goes and the other two show the rows that moved up.
void KeyValueTable::setRows(const std::vector<KeyValueRow>& rows)
{
    m_rows = rows;
    while (m_widgets.size() < m_rows.size())
        addRowWidgets();
    while (m_widgets.size() > m_rows.size()) {
        // The row may be the one whose delete button is being handled right now.
        QWidget* gone = m_widgets.back().container;
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
        m_widgets.pop_back();
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        showRow(i);
    m_emptyHint->setVisible(m_rows.empty());
}

void KeyValueTable::addRowWidgets()
{
    const int index = int(m_widgets.size());
    const QString suffix = QString::number(index);
    RowWidgets row;
    row.container = new QWidget;
    row.container->setObjectName(QStringLiteral("tableRow"));
    auto* layout = new QHBoxLayout(row.container);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    if (m_options.checkbox)
        row.enabled = new QCheckBox;
    else
        row.enabled = new ToggleSwitch;
    row.enabled->setObjectName(m_options.name + QStringLiteral("Enabled") + suffix);
    row.enabled->setToolTip(tr("Enabled"));
    layout->addWidget(cell(row.enabled, kToggleColumn));

    row.key = new QLineEdit;
    row.key->setObjectName(m_options.name + QStringLiteral("Key") + suffix);
    row.key->setPlaceholderText(m_options.keyPlaceholder);
    layout->addWidget(row.key, 1);

    row.value = new QLineEdit;
    row.value->setObjectName(m_options.name + QStringLiteral("Value") + suffix);
    row.value->setPlaceholderText(m_options.valuePlaceholder);
    layout->addWidget(row.value, 1);

    auto* actions = new QWidget;
    actions->setFixedWidth(kActionsColumn);
    auto* actionsLayout = new QHBoxLayout(actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(2);
    if (m_options.headers) {
        row.reveal = new QToolButton;
        row.reveal->setObjectName(m_options.name + QStringLiteral("Reveal") + suffix);
        row.reveal->setIcon(ThemedIconEngine::icon(QStringLiteral("eye"), IconTone::Secondary));
        row.reveal->setToolTip(tr("Show value"));
        actionsLayout->addWidget(row.reveal);
    }
    actionsLayout->addStretch();
    if (m_move)
        actionsLayout->addWidget(rowMenuButton(suffix));
    auto* remove = new QToolButton;
    remove->setObjectName(m_options.name + QStringLiteral("Delete") + suffix);
    remove->setIcon(ThemedIconEngine::icon(QStringLiteral("trash"), IconTone::Error));
    remove->setToolTip(m_options.deleteTooltip);
    actionsLayout->addWidget(remove);
    layout->addWidget(actions);

    // clicked and textEdited come from the user, not from setChecked or setText, so showRow raises
    // no edit. The index is looked up when the signal comes, because a captured one would have to
    // be kept in step with the rows.
    connect(row.enabled, &QAbstractButton::clicked, this, [this, sender = row.enabled](bool on) {
        edit(indexOf(sender), [on](KeyValueRow& r) { r.enabled = on; });
    });
    connect(row.key, &QLineEdit::textEdited, this, [this, sender = row.key](const QString& text) {
        edit(indexOf(sender), [&text](KeyValueRow& r) { r.key = text.toStdString(); });
    });
    connect(row.value, &QLineEdit::textEdited, this, [this, sender = row.value](const QString& text) {
        edit(indexOf(sender), [&text](KeyValueRow& r) { r.value = text.toStdString(); });
    });
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        const std::size_t at = indexOf(remove);
        if (at < m_rows.size())
            m_remove(at);
    });
    if (m_options.headers) {
        auto* keyCompleter = makeCompleter(m_nameSuggestions, row.key);
        row.key->setCompleter(keyCompleter);
        // Picking a suggestion sets the field with setText, which does not raise textEdited, so
        // the pick is reported from here.
        connect(keyCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            [this, sender = row.key](const QString& text) {
                edit(indexOf(sender), [&text](KeyValueRow& r) { r.key = text.toStdString(); });
            });
        row.valueSuggestions = new QStringListModel(row.value);
        auto* valueCompleter = makeCompleter(row.valueSuggestions, row.value);
        row.value->setCompleter(valueCompleter);
        connect(valueCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            [this, sender = row.value](const QString& text) {
                edit(indexOf(sender), [&text](KeyValueRow& r) { r.value = text.toStdString(); });
            });
        connect(row.reveal, &QToolButton::clicked, this, [this, sender = row.reveal] {
            const std::size_t at = indexOf(sender);
            if (at >= m_widgets.size())
                return;
            m_widgets[at].revealed = !m_widgets[at].revealed;
            // showValue first makes a revealed field writable; the focus then lets the user type
            // at once. When hiding while the caret is in the field, the value turns into password
            // dots and stays editable until the field is left.
            showValue(at);
            if (m_widgets[at].revealed)
                m_widgets[at].value->setFocus();
        });
    }
    if (m_options.headers || m_move)
        row.value->installEventFilter(this);
    if (m_move)
        row.key->installEventFilter(this);
    m_rowsLayout->addWidget(row.container);
    m_widgets.push_back(row);
}

void KeyValueTable::showRow(std::size_t index)
{
    const KeyValueRow& row = m_rows[index];
    RowWidgets& widgets = m_widgets[index];
    if (widgets.enabled->isChecked() != row.enabled)
        widgets.enabled->setChecked(row.enabled);
    setTextKeepingCursor(widgets.key, QString::fromStdString(row.key));
    // Tables with a check box grey out the fields of a row that is off; those with a switch leave
    // them editable.
    if (m_options.checkbox) {
        widgets.key->setEnabled(row.enabled);
        widgets.value->setEnabled(row.enabled);
    }
    if (m_options.headers) {
        const std::vector<std::string>& suggestions = editor::headerValueSuggestions(row.key);
        // Lists are told apart by address, so the model is refilled when the key leads to another
        // list, not on each key press. The kept pointer requires headerValueSuggestions to return
        // lists that stay in place.
        if (widgets.suggestionList != &suggestions) {
            widgets.suggestionList = &suggestions;
            widgets.valueSuggestions->setStringList(toQt(suggestions));
        }
    }
    showValue(index);
}

// A sensitive header's value has three looks. Empty or being typed, it is an editable password
// field; filled and left, it is read-only and shows the text from maskApiKey; revealed, it is
// plain and editable. Other rows are plain and editable throughout.
void KeyValueTable::showValue(std::size_t index)
{
    const KeyValueRow& row = m_rows[index];
    RowWidgets& widgets = m_widgets[index];
    const QString value = QString::fromStdString(row.value);
    const bool secret = m_options.headers && editor::isSensitiveHeader(row.key) && !widgets.revealed;
    // A secret being typed stays an editable password field until the field is left, so the
    // first character does not turn it read-only under the user's fingers.
    const bool typing = widgets.value->hasFocus() && !widgets.value->isReadOnly();
    // A masked field that gets the focus is still read-only, so it does not count as typing and
    // stays masked; the reveal button opens it for editing.
    const bool masked = secret && !row.value.empty() && !typing;
    // The shown mask is not the value. If it could be edited, textEdited would store the mask over
    // the secret.
    widgets.value->setReadOnly(masked);
    widgets.value->setEchoMode(secret && !masked ? QLineEdit::Password : QLineEdit::Normal);
    setTextKeepingCursor(widgets.value, masked ? QString::fromStdString(maskApiKey(row.value)) : value);
    if (widgets.value->property("masked").toBool() != masked) {
        // Rows keep their widgets when rows above them go, so a field can stop being a secret.
        widgets.value->setProperty("masked", masked);
        // Style sheet rules that test a property are not applied again by themselves when it
        // changes.
        repolish(widgets.value);
    }
    if (widgets.reveal) {
        // Does not look at revealed, so the button stays there to hide the value again.
        const bool canReveal = editor::isSensitiveHeader(row.key) && !row.value.empty();
        widgets.reveal->setVisible(canReveal);
        widgets.reveal->setIcon(ThemedIconEngine::icon(
            widgets.revealed ? QStringLiteral("eye-off") : QStringLiteral("eye"), IconTone::Secondary));
        widgets.reveal->setToolTip(widgets.revealed ? tr("Hide value") : tr("Show value"));
    }
}

bool KeyValueTable::eventFilter(QObject* watched, QEvent* event)
{
    if (m_move && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Alt has to be the sole modifier, so Alt+Shift+Up goes on to the field. The key is
        // consumed even in the first or last row, where moveBy does nothing.
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveBy(watched, key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    // Once the focus has gone to another widget, showValue no longer sees typing and masks a
    // secret. The event is passed on, since the field needs it too.
    if (event->type() == QEvent::FocusOut) {
        const std::size_t at = indexOf(watched);
        if (at < m_rows.size())
            showValue(at);
    }
    return QWidget::eventFilter(watched, event);
}

void KeyValueTable::edit(std::size_t index, const std::function<void(KeyValueRow&)>& change)
{
    if (index >= m_rows.size())
        return;
    KeyValueRow row = m_rows[index];
    change(row);
    if (row == m_rows[index])
        return;
    // Updated before the callback, so the next edit starts from this row even if no setRows
    // follows. If the callback does run setRows, the copy it was given is not affected by m_rows
    // being replaced.
    m_rows[index] = row;
    m_update(index, std::move(row));
}

void KeyValueTable::moveBy(const QObject* rowWidget, int step)
{
    const std::size_t from = indexOf(rowWidget);
    // A widget that belongs to no row and a move past either end stop here. With three rows, from
    // 2 and step 1 give 3 >= 3. The check for 0 also keeps from - 1 from wrapping around, as the
    // index is unsigned.
    if (from >= m_rows.size() || (step < 0 && from == 0) || (step > 0 && from + 1 >= m_rows.size()))
        return;
    const std::size_t to = step < 0 ? from - 1 : from + 1;
    // Worked out before the callback, which may run setRows. A move from the menu comes from the
    // button, so the focus then goes to the key field.
    const bool onValue = rowWidget == m_widgets[from].value;
    m_move(from, to);
    // The widgets stay in place and show the moved rows, so the caret follows its row.
    if (to < m_widgets.size())
        (onValue ? m_widgets[to].value : m_widgets[to].key)->setFocus();
}

QToolButton* KeyValueTable::rowMenuButton(const QString& suffix)
{
    auto* button = new QToolButton;
    button->setObjectName(m_options.name + QStringLiteral("Menu") + suffix);
    button->setIcon(ThemedIconEngine::icon(QStringLiteral("more"), IconTone::Secondary));
    button->setToolTip(tr("More actions"));
    button->setPopupMode(QToolButton::InstantPopup);
    button->setProperty("rowMenu", true);
    auto* menu = new QMenu(button);
    // The keys are shown, not bound: every row's menu has them, and the fields handle them.
    QAction* up = menu->addAction(tr("Move Up") + QStringLiteral("\tAlt+Up"));
    QAction* down = menu->addAction(tr("Move Down") + QStringLiteral("\tAlt+Down"));
    // Checked when the menu opens, as the row's place and the row count can change. In a table of
    // three, row 0 has no Up and row 2 no Down, since 2 + 1 < 3 fails.
    connect(menu, &QMenu::aboutToShow, this, [this, button, up, down] {
        const std::size_t at = indexOf(button);
        up->setEnabled(at > 0 && at < m_rows.size());
        down->setEnabled(at + 1 < m_rows.size());
    });
    connect(up, &QAction::triggered, this, [this, button] { moveBy(button, -1); });
    connect(down, &QAction::triggered, this, [this, button] { moveBy(button, 1); });
    button->setMenu(menu);
    return button;
}

// Fields are matched directly. The delete and menu buttons sit in the actions cell, so the
// container is their grandparent, and that test finds them. A widget found in no row gives the
// number of rows, which callers treat as out of range.
std::size_t KeyValueTable::indexOf(const QObject* widget) const
{
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        const RowWidgets& row = m_widgets[i];
        if (widget == row.enabled || widget == row.key || widget == row.value || widget == row.reveal
            || (widget && widget->parent() && widget->parent()->parent() == row.container))
            return i;
    }
    return m_widgets.size();
}

} // namespace brindlet
