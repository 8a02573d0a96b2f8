/*
 * Shows the current draft request as a coloured cURL command and copies it to the clipboard. Both
 * the display and the copy button go through draftCommand, which takes the draft as typed or
 * resolves its variables first. The checkbox choice is kept as an inverted mark in the program
 * settings, so a missing mark means resolving. No command is stored: it is generated again on each
 * toggle and on copying.
 */
#include "ui/response/CurlDialog.h"

#include "core/execution/BuiltInVariables.h"
#include "core/execution/CollectionScope.h"
#include "core/execution/Variables.h"
#include "core/formats/CurlGenerator.h"
#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/AppCore.h"
#include "ui/onboarding/ProgramSettings.h"
#include "ui/response/TextView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// The program's mark for a "Resolve variables" box left unticked; commands resolve until it is set.
constexpr const char* kKeepPlaceholders = "curl_keep_placeholders";

/// Colours a shell command: options and quoted arguments.
std::vector<TextView::Span> shellSpans(const QString& text)
{
    // Scans once from left to right and emits half-open ranges in ascending order. For curl -X
    // 'GET' the result is an Option at 5 to 7 and a String at 8 to 13, quotes included.
    std::vector<TextView::Span> spans;
    qsizetype i = 0;
    const qsizetype size = text.size();
    bool wordStart = true;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = i + 1;
            while (end < size && text.at(end) != c) {
                // A backslash escapes the next character only inside double quotes; the shell
                // takes it literally inside single quotes.
                if (c == QLatin1Char('"') && text.at(end) == QLatin1Char('\\'))
                    ++end;
                ++end;
            }
            // An unclosed quote, or a backslash at the very end, leaves end past the text, so it
            // is cut back to the size.
            end = std::min(size, end + 1);
            spans.push_back({ i, end, TextView::Tone::String, -1 });
            i = end;
            // A dash right after a closing quote still belongs to the same word and must not start
            // an option.
            wordStart = false;
        } else if (wordStart && c == QLatin1Char('-')) {
            qsizetype end = i;
            while (end < size && !text.at(end).isSpace())
                ++end;
            spans.push_back({ i, end, TextView::Tone::Option, -1 });
            i = end;
            wordStart = false;
        } else {
            // Only a dash that follows white space, line feeds included, starts an option; the one
            // in "content-type" does not.
            wordStart = c.isSpace();
            ++i;
        }
    }
    return spans;
}

} // namespace

CurlDialog::CurlDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
{
    setObjectName(QStringLiteral("curlDialog"));
    setWindowTitle(tr("cURL Command"));
    setFixedWidth(800);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(12);

    auto* intro = new QLabel(
        tr("This cURL command can be used to reproduce this request from the command line:"), this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_resolve = new QCheckBox(tr("Resolve variables with the active environment"), this);
    m_resolve->setObjectName(QStringLiteral("curlResolveVariables"));
    // Set before the toggled signal is connected, so restoring the choice does not write the
    // settings again.
    m_resolve->setChecked(resolvesVariables(core));
    layout->addWidget(m_resolve);

    m_view = new TextView(this);
    m_view->setObjectName(QStringLiteral("curlText"));
    m_view->setFixedHeight(300);
    m_view->setProperty("role", QStringLiteral("code"));
    layout->addWidget(m_view);
    // Reads m_resolve and fills m_view, so both must have been created by now.
    showCommand();
    connect(m_resolve, &QCheckBox::toggled, this, [this](bool resolve) {
        ProgramSettings settings(m_core.dataDir());
        if (resolve)
            settings.removeMark(kKeepPlaceholders);
        else
            settings.setMark(kKeepPlaceholders);
        // showCommand takes the choice from the checkbox, not from the mark just written.
        showCommand();
    });

    auto* tip = new QLabel(
        tr("Tip: You can run this command directly in your terminal to reproduce this request."), this);
    tip->setProperty("role", QStringLiteral("hint"));
    tip->setWordWrap(true);
    layout->addWidget(tip);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* copy = buttons->addButton(tr("Copy to Clipboard"), QDialogButtonBox::AcceptRole);
    copy->setObjectName(QStringLiteral("curlCopyButton"));
    copy->setProperty("role", QStringLiteral("primary"));
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("curlCloseButton"));
    connect(copy, &QPushButton::clicked, this, &CurlDialog::copyAndClose);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Enter in the dialog then triggers the copy.
    copy->setDefault(true);
}

void CurlDialog::showCommand()
{
    const Result<std::string> command = draftCommand(m_core, true, m_resolve->isChecked());
    const QString text = command ? QString::fromStdString(*command)
                                 : tr("# Cannot generate cURL command: URL is required\n"
                                      "# Please enter a URL in the request bar first");
    // Spans are offsets into the generated command, so the two lines shown on failure get none.
    m_view->setText(text, command ? shellSpans(text) : std::vector<TextView::Span> {});
}

Result<std::string> CurlDialog::draftCommand(AppCore& core, bool multiLine, bool resolve)
{
    const State& state = core.store().state();
    const CurlOptions options { multiLine, detectCurlShell(QSysInfo::productType().toStdString(), {}) };
    if (!resolve)
        return generateCurlCommand(state.request.draft(), options);
    // The scope below holds a pointer to this object, so it has to stay alive until resolveRequest
    // has returned.
    const BuiltInVariables builtIns(core.executor());
    const VariableScope scope { activeEnvironment(state.environment), &builtIns,
        draftVariableLayers(state.collection, state.request.draft()) };
    // Resolving yields a separate Request; the draft in the store is read through a const
    // reference and keeps its placeholders.
    Result<Request> resolved = resolveRequest(state.request.draft(), scope, false);
    if (!resolved)
        return std::unexpected(resolved.error());
    return generateCurlCommand(*resolved, options);
}

bool CurlDialog::resolvesVariables(AppCore& core)
{
    return !ProgramSettings(core.dataDir()).mark(kKeepPlaceholders);
}

QString CurlDialog::failureText()
{
    return tr("Cannot generate cURL command: URL is required");
}

void CurlDialog::copyAndClose()
{
    // Generated again instead of taken from the view, so the explanatory lines shown on failure
    // never reach the clipboard.
    const Result<std::string> command = draftCommand(m_core, true, m_resolve->isChecked());
    if (!command) {
        // Without a command there is nothing left to do here, so the dialog closes after the
        // notice. A missing clipboard, below, leaves it open with the command still readable.
        m_core.notifier().notify(Notice(NoticeKind::Error, failureText().toStdString()));
        accept();
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        m_core.notifier().notify(Notice(NoticeKind::Error, tr("Failed to copy to clipboard").toStdString()));
        return;
    }
    clipboard->setText(QString::fromStdString(*command));
    m_core.notifier().notify(
        Notice(NoticeKind::Success, tr("cURL command copied to clipboard").toStdString()));
    accept();
}

} // namespace brindlet
