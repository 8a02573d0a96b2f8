/*
 * Finds `{{name}}` placeholders in a single-line URL text and paints them in place, coloured by
 * whether the current variables give them a value. Text edits, cursor moves, theme changes and new
 * variables all lead to refreshMarks, which rebuilds the marks from scratch. The tooltip code
 * scans the text again with the same placeholder and lookup methods, so colour and tooltip agree.
 * Keyboard and context-menu pastes both go through pasteFromClipboard, which hands a cURL command
 * to the owner by signal instead of inserting it.
 */
#include "ui/editor/UrlField.h"

#include "core/formats/CurlParser.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QToolTip>

namespace brindlet {

UrlField::UrlField(QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(QStringLiteral("urlInput"));
    setPlaceholderText(tr("https://api.example.com/users or {{baseUrl}}/api/users"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(font().pointSizeF());
    setFont(mono);
    m_variableAction = addAction(
        ThemedIconEngine::icon(QStringLiteral("braces"), IconTone::Error), QLineEdit::TrailingPosition);
    m_variableAction->setObjectName(QStringLiteral("urlVariableIcon"));
    m_variableAction->setToolTip(tr("URL contains environment variables that will be substituted"));
    m_variableAction->setVisible(false);
    // The marks are positioned from the cursor and hold fixed colours, so a cursor move or a theme
    // change makes them stale just as an edit does.
    connect(this, &QLineEdit::textChanged, this, &UrlField::refreshMarks);
    connect(this, &QLineEdit::cursorPositionChanged, this, &UrlField::refreshMarks);
    connect(&Theme::instance(), &Theme::changed, this, &UrlField::refreshMarks);
}

// No variables and an empty set are different states: without an environment the icon takes the
// error tone, while an empty set gives the success tone and still marks each placeholder as
// missing.
void UrlField::setVariables(std::optional<QHash<QString, QString>> variables)
{
    if (variables == m_variables)
        return;
    m_variables = std::move(variables);
    refreshMarks();
}

// Start and length cover the braces too, while the name is trimmed: "a/{{ id }}" gives start 2,
// length 8 and name "id".
QList<UrlField::Placeholder> UrlField::placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("\\{\\{([^}]+)\\}\\}"));
    QList<Placeholder> found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        found.push_back(
            { int(match.capturedStart()), int(match.capturedLength()), match.captured(1).trimmed() });
    }
    return found;
}

std::optional<QString> UrlField::valueOf(const QString& name) const
{
    if (!m_variables)
        return std::nullopt;
    const auto it = m_variables->constFind(name);
    // An empty value counts as missing: nothing useful would be sent in its place.
    if (it == m_variables->constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

// Handling the event at the end can signal a text or cursor change, which would call this slot
// again; m_marking stops that recursion.
void UrlField::refreshMarks()
{
    if (m_marking)
        return;
    m_marking = true;
    const QList<Placeholder> found = placeholders(text());
    m_variableAction->setVisible(!found.isEmpty());
    m_variableAction->setIcon(
        ThemedIconEngine::icon(QStringLiteral("braces"), m_variables ? IconTone::Success : IconTone::Error));
    // The line edit draws text formats given as input-method attributes, positioned from the
    // cursor; this colours the placeholders in place, scrolling and selection included.
    const ThemeColors& colors = Theme::instance().colors();
    QList<QInputMethodEvent::Attribute> attributes;
    for (const Placeholder& placeholder : found) {
        // One tone serves as text colour and, at an alpha of 40 out of 255, as a faint background.
        const QColor tone = valueOf(placeholder.name) ? colors.success : colors.error;
        QColor back = tone;
        back.setAlpha(40);
        QTextCharFormat format;
        format.setForeground(tone);
        format.setBackground(back);
        format.setFontWeight(QFont::DemiBold);
        // With the cursor at 12, a placeholder starting at 5 gets the offset -7.
        attributes.append({ QInputMethodEvent::TextFormat, placeholder.start - cursorPosition(),
            placeholder.length, format });
    }
    // The event carries formats only, with an empty preedit text, so the field's own text stays
    // unchanged.
    QInputMethodEvent marks(QString(), attributes);
    inputMethodEvent(&marks);
    m_marking = false;
}

bool UrlField::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int at = cursorPositionAt(help->pos());
        for (const Placeholder& placeholder : placeholders(text())) {
            // Both ends count as inside, so a placeholder at 0 with length 11 answers for
            // positions 0 to 11; where two touch, the first one wins.
            if (at < placeholder.start || at > placeholder.start + placeholder.length)
                continue;
            const std::optional<QString> value = valueOf(placeholder.name);
            QToolTip::showText(help->globalPos(),
                value ? tr("Will be replaced with: %1").arg(*value)
                      : tr("Variable not found in active environment"),
                this);
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void UrlField::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void UrlField::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Qt gives its standard paste action this object name. The built-in connection is cut first,
    // otherwise the menu entry would also paste a cURL command as plain text.
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this, &UrlField::pasteFromClipboard);
    }
    // The popup returns at once, so the menu frees itself on closing.
    menu->popup(event->globalPos());
}

void UrlField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A completer or context menu taking focus is not leaving the field.
    if (event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLost();
}

void UrlField::pasteFromClipboard()
{
    // Checked before the clipboard is read, so a read-only field does not announce a cURL command
    // either.
    if (isReadOnly())
        return;
    const QString pasted = QApplication::clipboard()->text();
    if (isCurlCommand(pasted.toStdString()))
        Q_EMIT pastedCurl(pasted);
    else
        paste();
}

} // namespace brindlet
