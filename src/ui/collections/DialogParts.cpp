/*
 * Builds the widgets and button rows that dialogs put together from common parts. Layouts and
 * widgets are returned without a parent, except the buttons, which belong to the dialog at once,
 * so the caller must add each result to a layout to give it an owner.
 */
#include "ui/collections/DialogParts.h"

#include "ui/ThemedIconEngine.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet::dialog {

QHBoxLayout* iconHeading(const QString& icon, IconTone tone, const QString& text, int size)
{
    auto* head = new QHBoxLayout;
    head->setSpacing(10);
    auto* picture = new QLabel;
    picture->setPixmap(ThemedIconEngine::icon(icon, tone).pixmap(size, size));
    head->addWidget(picture, 0, Qt::AlignTop);
    auto* title = new QLabel(text);
    title->setProperty("role", QStringLiteral("heading"));
    head->addWidget(title, 1);
    return head;
}

QWidget* labelled(const QString& label, QWidget* field)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* title = new QLabel(label);
    title->setProperty("role", QStringLiteral("fieldLabel"));
    // The buddy lets a mnemonic in the label move the focus to the field.
    title->setBuddy(field);
    layout->addWidget(title);
    layout->addWidget(field);
    field->setAccessibleName(label);
    return holder;
}

QPlainTextEdit* multiLine(const QString& objectName, const QString& placeholder, int lines)
{
    auto* edit = new QPlainTextEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(placeholder);
    edit->setTabChangesFocus(true);
    // With a line spacing of 16 pixels, 4 lines give 16 * 4 + 18 = 82 pixels. The height is fixed,
    // so longer text scrolls.
    const int height = edit->fontMetrics().lineSpacing() * lines + 18;
    edit->setFixedHeight(height);
    return edit;
}

// `ok` must point to a real pointer, since it is written without a check. Only Cancel is connected
// here.
QHBoxLayout* buttons(QDialog* dialog, const QString& okText, const QString& okObjectName, QPushButton** ok)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    auto* cancel = new QPushButton(QDialog::tr("Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Without this, Cancel would take over Enter as soon as it had the focus.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(cancel);
    *ok = new QPushButton(okText, dialog);
    (*ok)->setObjectName(okObjectName);
    (*ok)->setProperty("role", QStringLiteral("primary"));
    (*ok)->setDefault(true);
    row->addWidget(*ok);
    return row;
}

// Reuses `buttons` and then moves the default from the primary button to Cancel. Cancel can be
// found by its object name before the row is in any layout, because `buttons` made it a child of
// the dialog.
QHBoxLayout* exportAnywayButtons(QDialog* dialog)
{
    QPushButton* ok = nullptr;
    QHBoxLayout* row
        = buttons(dialog, QDialog::tr("Export Anyway"), QStringLiteral("exportAnywayButton"), &ok);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    ok->setDefault(false);
    if (auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancelButton")))
        cancel->setDefault(true);
    return row;
}

QLabel* warningNote(const QString& text, const QString& objectName, bool richText)
{
    auto* note = new QLabel(text);
    note->setObjectName(objectName);
    // Plain text shows markup characters literally; with `richText` the caller has to escape
    // inserted names.
    note->setTextFormat(richText ? Qt::RichText : Qt::PlainText);
    note->setProperty("role", QStringLiteral("warningBox"));
    note->setWordWrap(true);
    return note;
}

} // namespace brindlet::dialog
