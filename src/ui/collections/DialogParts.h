#pragma once

// The pieces the collections dialogs share: a label above its field, a description box of a
// given number of lines, and the row of "Cancel" and the primary button.

#include <QString>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brindlet {
enum class IconTone;
}

namespace brindlet::dialog {

/// A heading with an icon of the resources before it, `size` pixels square.
QHBoxLayout* iconHeading(const QString& icon, IconTone tone, const QString& text, int size = 22);

/// `field` under a bold label that names it for screen readers and mnemonics.
QWidget* labelled(const QString& label, QWidget* field);
/// A plain text box `lines` lines high.
QPlainTextEdit* multiLine(const QString& objectName, const QString& placeholder, int lines);
/// "Cancel" (rejects) and the primary button `okText`, right-aligned; the caller connects the
/// primary button, which is the default one.
QHBoxLayout* buttons(QDialog* dialog, const QString& okText, const QString& okObjectName, QPushButton** ok);
/// "Cancel" and "Export Anyway" (accepts) of a warning before an export; "Cancel" is the
/// default, so Enter never writes a file by accident.
QHBoxLayout* exportAnywayButtons(QDialog* dialog);
/// A wrapping note in the warning box style; `richText` allows bold parts.
QLabel* warningNote(const QString& text, const QString& objectName, bool richText = false);

} // namespace brindlet::dialog
