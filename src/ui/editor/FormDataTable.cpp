/*
 * Draws form-data rows as widgets and reports what the user does to them through two callbacks.
 * setRows stores the rows, adds or drops widget rows at the end until the counts match, then has
 * showRow fill them in. A user's change goes the other way: a handler passes its sender to edit,
 * which finds the row, applies the change to a copy and hands the result to the update callback. A
 * deletion is just reported; the row goes when setRows is next called without it.
 */
#include "ui/editor/FormDataTable.h"

#include "ui/ThemedIconEngine.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/FilePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace brindlet {

namespace {

// The header and the rows share these widths, the margins and the spacing, and both stretch key
// and value by 1, which keeps the columns in line.
constexpr int kCheckColumn = 28;
constexpr int kTypeColumn = 84;
constexpr int kActionsColumn = 40;

QLabel* columnTitle(const QString& text, int width = 0)
{
    auto* label = new QLabel(text);
    label->setProperty("role", "columnTitle");
    if (width > 0)
        label->setFixedWidth(width);
    return label;
}

// Counts a widget as its own descendant; a null widget gives false. The depth is left open because
// senders sit at different levels: the key field is directly in the container, the file button in
// a cell inside the stack.
bool isDescendant(const QObject* widget, const QObject* ancestor)
{
    for (const QObject* at = widget; at; at = at->parent()) {
        if (at == ancestor)
            return true;
    }
    return false;
}

} // namespace

FormDataTable::FormDataTable(UpdateRow update, RemoveRow remove, QWidget* parent)
    : QWidget(parent)
    , m_update(std::move(update))
    , m_remove(std::move(remove))
{
    setObjectName(QStringLiteral("formDataTable"));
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
    headerLayout->addWidget(columnTitle(QString(), kCheckColumn));
    headerLayout->addWidget(columnTitle(tr("Key")), 1);
    headerLayout->addWidget(columnTitle(tr("Value")), 1);
    headerLayout->addWidget(columnTitle(tr("Type"), kTypeColumn));
    headerLayout->addWidget(columnTitle(QString(), kActionsColumn));
    outer->addWidget(header);

    auto* rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    outer->addWidget(rows);

    auto* empty = new QLabel(tr("No data"));
    empty->setProperty("role", "secondary");
    empty->setAlignment(Qt::AlignCenter);
    empty->setContentsMargins(0, 16, 0, 16);
    m_emptyHint = empty;
    outer->addWidget(m_emptyHint);
}

// Deleting the middle one of three rows brings two rows here: the third container goes, and the
// second, kept, now shows what was the third row. That is why the rows are filled in again from
// the start, and why handlers must not remember an index.
void FormDataTable::setRows(const std::vector<FormDataRow>& rows)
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

void FormDataTable::addRowWidgets()
{
    // Widget rows come and go at the end, so the count before adding is both a free number and the
    // new row's index: the third row gets formKey2.
    const QString suffix = QString::number(m_widgets.size());
    RowWidgets row;
    row.container = new QWidget;
    row.container->setObjectName(QStringLiteral("tableRow"));
    auto* layout = new QHBoxLayout(row.container);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);

    row.enabled = new QCheckBox;
    row.enabled->setObjectName(QStringLiteral("formEnabled") + suffix);
    row.enabled->setFixedWidth(kCheckColumn);
    layout->addWidget(row.enabled);

    row.key = new QLineEdit;
    row.key->setObjectName(QStringLiteral("formKey") + suffix);
    row.key->setPlaceholderText(tr("Parameter name"));
    layout->addWidget(row.key, 1);

    row.valueStack = new QStackedWidget;
    row.text = new QLineEdit;
    row.text->setObjectName(QStringLiteral("formValue") + suffix);
    row.text->setPlaceholderText(tr("Parameter value"));
    // Page 0 is the text field and page 1 the file cell; the type box lists its entries in the
    // same order, and showRow picks the same index for both.
    row.valueStack->addWidget(row.text);
    auto* fileCell = new QWidget;
    auto* fileLayout = new QHBoxLayout(fileCell);
    fileLayout->setContentsMargins(0, 0, 0, 0);
    fileLayout->setSpacing(4);
    row.file = new QPushButton;
    row.file->setObjectName(QStringLiteral("formFile") + suffix);
    row.file->setIcon(ThemedIconEngine::icon(QStringLiteral("import"), IconTone::Secondary));
    row.file->setStyleSheet(QStringLiteral("text-align: left;"));
    fileLayout->addWidget(row.file, 1);
    row.clearFile = new QToolButton;
    row.clearFile->setObjectName(QStringLiteral("formClearFile") + suffix);
    row.clearFile->setIcon(ThemedIconEngine::icon(QStringLiteral("close"), IconTone::Secondary));
    row.clearFile->setToolTip(tr("Remove file"));
    fileLayout->addWidget(row.clearFile);
    row.valueStack->addWidget(fileCell);
    // The taller of the two pages sets the height, so a row does not jump when its type changes.
    row.valueStack->setFixedHeight(std::max(row.text->sizeHint().height(), row.file->sizeHint().height()));
    layout->addWidget(row.valueStack, 1);

    row.type = new QComboBox;
    row.type->setObjectName(QStringLiteral("formType") + suffix);
    row.type->addItem(tr("Text"), QStringLiteral("text"));
    row.type->addItem(tr("File"), QStringLiteral("file"));
    row.type->setFixedWidth(kTypeColumn);
    layout->addWidget(row.type);

    auto* remove = new QToolButton;
    remove->setObjectName(QStringLiteral("formDelete") + suffix);
    remove->setIcon(ThemedIconEngine::icon(QStringLiteral("trash"), IconTone::Error));
    remove->setToolTip(tr("Delete field"));
    auto* removeCell = new QWidget;
    removeCell->setFixedWidth(kActionsColumn);
    auto* removeLayout = new QHBoxLayout(removeCell);
    removeLayout->setContentsMargins(0, 0, 0, 0);
    removeLayout->addWidget(remove, 0, Qt::AlignRight);
    layout->addWidget(removeCell);

    // These handlers use clicked, textEdited and activated, which come from the user and not from
    // setChecked, setText or setCurrentIndex, so showRow reports nothing back.
    connect(row.enabled, &QCheckBox::clicked, this,
        [this, sender = row.enabled](bool on) { edit(sender, [on](FormDataRow& r) { r.enabled = on; }); });
    connect(row.key, &QLineEdit::textEdited, this, [this, sender = row.key](const QString& text) {
        edit(sender, [&text](FormDataRow& r) { r.key = text.toStdString(); });
    });
    connect(row.text, &QLineEdit::textEdited, this, [this, sender = row.text](const QString& text) {
        edit(sender, [&text](FormDataRow& r) { r.value = text.toStdString(); });
    });
    connect(row.type, &QComboBox::activated, this, [this, sender = row.type](int index) {
        const std::string type = sender->itemData(index).toString().toStdString();
        edit(sender, [&type](FormDataRow& r) {
            if (r.type == type)
                return;
            r.type = type;
            // A file row treats a non-empty value as a chosen path, so text left over from before
            // would be shown as a file. The file name is set but empty for a file row and absent
            // for a text row.
            r.value.clear();
            if (type == "file")
                r.fileName = std::string();
            else
                r.fileName.reset();
        });
    });
    connect(row.file, &QPushButton::clicked, this, [this, sender = row.file] {
        // The dialog blocks here, and edit looks the row up afterwards, so the index fits the rows
        // as they are once it has closed.
        const std::optional<QString> path = FilePicker::chooseFile(this, tr("Select File"));
        if (!path)
            return;
        edit(sender, [&path](FormDataRow& r) {
            r.value = path->toStdString();
            r.fileName = editor::fileNameOf(r.value);
        });
    });
    connect(row.clearFile, &QToolButton::clicked, this, [this, sender = row.clearFile] {
        edit(sender, [](FormDataRow& r) {
            r.value.clear();
            r.fileName = std::string();
        });
    });
    connect(remove, &QToolButton::clicked, this, [this, remove] {
        // The callback may lead straight back to setRows, which can drop this very button, so
        // nothing is touched after the call.
        const std::size_t at = indexOf(remove);
        if (at < m_rows.size())
            m_remove(at);
    });
    m_rowsLayout->addWidget(row.container);
    m_widgets.push_back(row);
}

// Text fields are written when they differ from the row, since setText would move the cursor to
// the end while the user types in the middle.
void FormDataTable::showRow(std::size_t index)
{
    const FormDataRow& row = m_rows[index];
    RowWidgets& widgets = m_widgets[index];
    if (widgets.enabled->isChecked() != row.enabled)
        widgets.enabled->setChecked(row.enabled);
    const QString key = QString::fromStdString(row.key);
    if (widgets.key->text() != key)
        widgets.key->setText(key);
    const bool file = row.type == "file";
    widgets.valueStack->setCurrentIndex(file ? 1 : 0);
    widgets.type->setCurrentIndex(file ? 1 : 0);
    if (file) {
        const bool chosen = !row.value.empty();
        const std::string name = row.fileName.value_or("");
        widgets.file->setText(chosen
                ? QString::fromStdString(name.empty() ? editor::fileNameOf(row.value) : name)
                : tr("Select File"));
        widgets.file->setToolTip(chosen ? QString::fromStdString(row.value) : QString());
        widgets.clearFile->setVisible(chosen);
    } else {
        const QString value = QString::fromStdString(row.value);
        if (widgets.text->text() != value)
            widgets.text->setText(value);
    }
    // The check box and the delete button stay usable, or a row switched off could not be switched
    // on again.
    for (QWidget* part : { static_cast<QWidget*>(widgets.key), static_cast<QWidget*>(widgets.valueStack),
             static_cast<QWidget*>(widgets.type) })
        part->setEnabled(row.enabled);
}

void FormDataTable::edit(const QObject* sender, const std::function<void(FormDataRow&)>& change)
{
    const std::size_t index = indexOf(sender);
    if (index >= m_rows.size())
        return;
    FormDataRow row = m_rows[index];
    change(row);
    if (row == m_rows[index])
        return;
    // Stored before reporting, so a second edit builds on the first even if setRows has not come
    // in between. The callback gets the local copy because a setRows called inside it replaces
    // m_rows.
    m_rows[index] = row;
    m_update(index, std::move(row));
}

// Returns the number of widget rows when no container holds the widget, so callers must check the
// result before using it.
std::size_t FormDataTable::indexOf(const QObject* widget) const
{
    for (std::size_t i = 0; i < m_widgets.size(); ++i) {
        if (isDescendant(widget, m_widgets[i].container))
            return i;
    }
    return m_widgets.size();
}

} // namespace brindlet
