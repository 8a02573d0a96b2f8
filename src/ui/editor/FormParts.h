#pragma once

// Small building blocks the editor's forms share: labelled fields with their required
// message, secret fields with a show toggle, information and warning boxes, tags.

#include <QString>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

namespace brindlet::form {

/// A text field with the message shown under it once the user has left it empty.
struct Field {
    QWidget* container = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* required = nullptr;

    /// Shows `text` unless the field holds it already, and the required message when it is
    /// empty after the user touched it.
    void show(const QString& text) const;
};

/// A labelled field; `secret` hides the characters behind an eye toggle.
Field field(const QString& objectName, const QString& label, const QString& placeholder,
    const QString& requiredMessage, bool secret = false, const QString& help = QString());

/// A box with a heading and text lines; `kind` is "info", "warning" or "error".
QWidget* box(
    const QString& kind, const QString& heading, const QString& text, const QString& objectName = {});
/// A label drawn as a small tag; `kind` is "neutral", "success", "info", "warning" or "error".
QLabel* tag(const QString& text, const QString& kind = QStringLiteral("neutral"));
/// A secondary text line that wraps.
QLabel* note(const QString& text, const char* role = "secondary");
/// Shows page `index` of `stack` and lets the stack take that page's height rather than the
/// tallest page's.
void showPage(QStackedWidget* stack, int index);
/// A vertical layout without margins, `spacing` apart.
QVBoxLayout* column(int spacing = 8);

} // namespace brindlet::form
