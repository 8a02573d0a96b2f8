#pragma once

// The pieces the collections dialogs share: a label above its field, a description box of a
// given number of lines, and the row of "Cancel" and the primary button.

#include <QString>

class QDialog;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace brindlet::dialog {

/// `field` under a bold label that names it for screen readers and mnemonics.
QWidget* labelled(const QString& label, QWidget* field);
/// A plain text box `lines` lines high.
QPlainTextEdit* multiLine(const QString& objectName, const QString& placeholder, int lines);
/// "Cancel" (rejects) and the primary button `okText`, right-aligned; the caller connects the
/// primary button, which is the default one.
QHBoxLayout* buttons(QDialog* dialog, const QString& okText, const QString& okObjectName, QPushButton** ok);

} // namespace brindlet::dialog
