#include "ui/editor/JsonEditor.h"

#include "ui/Theme.h"

// QScintilla's headers spell the signal and slot keywords that this project turns off.
#define signals Q_SIGNALS
#define slots Q_SLOTS
#include <Qsci/qscilexerjson.h>
#include <Qsci/qsciscintilla.h>
#undef slots
#undef signals

#include <QFontDatabase>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Two helps cost time in proportion to the whole document: matching a brace walks the text to
// its partner at every caret move (over the outermost brace, that is everything), and wrapping
// measures every line, in idle time that still competes with typing. Large documents go
// without both.
constexpr long kLargeDocumentBytes = 256 * 1024;

} // namespace

JsonEditor::JsonEditor(QWidget* parent)
    : QWidget(parent)
    , m_editor(new QsciScintilla)
{
    setObjectName(QStringLiteral("jsonBodyEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_editor);
    setFocusProxy(m_editor);
    QsciScintilla* e = m_editor;
    e->setObjectName(QStringLiteral("jsonBodyText"));
    e->setUtf8(true);
    setFixedHeight(kHeight);
    const ThemeColors& dark = Theme::colorsFor(ThemeMode::Dark);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(10);

    auto* lexer = new QsciLexerJSON(e);
    lexer->setDefaultFont(mono);
    lexer->setFont(mono);
    lexer->setDefaultPaper(dark.jsonBackground);
    lexer->setPaper(dark.jsonBackground);
    lexer->setDefaultColor(dark.jsonPunctuation);
    lexer->setColor(dark.jsonPunctuation, QsciLexerJSON::Default);
    lexer->setColor(dark.jsonPunctuation, QsciLexerJSON::Operator);
    lexer->setColor(dark.jsonMember, QsciLexerJSON::Property);
    lexer->setColor(dark.jsonString, QsciLexerJSON::String);
    lexer->setColor(dark.jsonString, QsciLexerJSON::UnclosedString);
    lexer->setColor(dark.jsonNumber, QsciLexerJSON::Number);
    lexer->setColor(dark.jsonBoolean, QsciLexerJSON::Keyword);
    lexer->setColor(dark.error, QsciLexerJSON::Error);
    lexer->setColor(dark.textSecondary, QsciLexerJSON::CommentLine);
    lexer->setColor(dark.textSecondary, QsciLexerJSON::CommentBlock);
    lexer->setHighlightComments(false);
    e->setLexer(lexer);

    e->setMarginType(0, QsciScintilla::NumberMargin);
    e->setMarginWidth(0, QStringLiteral("00000"));
    e->setMarginsFont(mono);
    e->setMarginsBackgroundColor(dark.sidebar);
    e->setMarginsForegroundColor(dark.textSecondary);
    e->setMarginWidth(1, 0);
    e->setCaretForegroundColor(dark.text);
    e->setCaretLineVisible(true);
    e->setCaretLineBackgroundColor(dark.hover);
    e->setSelectionBackgroundColor(dark.primarySoft.lighter(160));
    e->setMatchedBraceBackgroundColor(dark.primarySoft);
    e->setMatchedBraceForegroundColor(dark.text);
    fitHelpsToSize();
    e->setAutoIndent(true);
    e->setIndentationsUseTabs(false);
    e->setIndentationWidth(2);
    e->setTabWidth(2);
    e->setFrameShape(QFrame::NoFrame);

    connect(e, &QsciScintilla::SCN_CHARADDED, this, &JsonEditor::indentAfter);
    connect(e, &QsciScintilla::textChanged, this, [this] {
        fitHelpsToSize();
        if (m_setting)
            return;
        m_shown = json();
        Q_EMIT jsonEdited(m_shown);
    });
}

void JsonEditor::setJson(const std::string& json)
{
    if (json == m_shown)
        return;
    m_shown = json;
    m_setting = true;
    m_editor->setText(QString::fromStdString(json));
    m_setting = false;
}

void JsonEditor::indentAfter(int character)
{
    // Keeps the structure readable while typing: a line opened after "{" or "[" goes one level
    // deeper, and a closing bracket typed on an empty line comes back one level.
    int line = 0;
    int column = 0;
    m_editor->getCursorPosition(&line, &column);
    const int width = m_editor->indentationWidth();
    if (character == '\n' && line > 0) {
        const QString previous = m_editor->text(line - 1).trimmed();
        if (previous.endsWith(QLatin1Char('{')) || previous.endsWith(QLatin1Char('['))) {
            const int indent = m_editor->indentation(line - 1) + width;
            m_editor->setIndentation(line, indent);
            m_editor->setCursorPosition(line, indent);
        }
    } else if ((character == '}' || character == ']') && m_editor->text(line).trimmed().size() == 1) {
        const int indent = std::max(0, m_editor->indentation(line) - width);
        m_editor->setIndentation(line, indent);
        m_editor->setCursorPosition(line, indent + 1);
    }
}

void JsonEditor::fitHelpsToSize()
{
    const bool large = byteLength() >= kLargeDocumentBytes;
    if (m_large == large)
        return;
    m_large = large;
    m_editor->setBraceMatching(large ? QsciScintilla::NoBraceMatch : QsciScintilla::SloppyBraceMatch);
    m_editor->setWrapMode(large ? QsciScintilla::WrapNone : QsciScintilla::WrapWord);
}

long JsonEditor::byteLength() const
{
    return m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

std::string JsonEditor::json() const
{
    // The document holds UTF-8 already (setUtf8): copy its bytes instead of going through a
    // QString and back, which for a large body costs more than the rest of a key press.
    const auto* bytes = static_cast<const char*>(
        m_editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return bytes ? std::string(bytes, static_cast<std::size_t>(byteLength())) : std::string();
}

} // namespace brindlet
