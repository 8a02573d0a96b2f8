/*
 * Shows a searchable list of questions above an optional diagnostics panel. The constructor builds
 * the fixed widgets once; refresh() then rebuilds the question list from helpEntries() whenever
 * the search text changes or the diagnostics are toggled. The tour, documentation and tips block
 * gives way while a search is typed or the diagnostics are open. m_shown records the ids from the
 * latest rebuild, and it also decides whether the "no results" text appears. The Notifier and
 * Diagnostics objects are held by reference and must outlive the dialog.
 */
#include "ui/onboarding/HelpDialog.h"

#include "core/runtime/Notifier.h"
#include "ui/Documentation.h"
#include "ui/ThemedIconEngine.h"
#include "ui/editor/FormParts.h"
#include "ui/onboarding/DiagnosticsPanel.h"
#include "ui/onboarding/HelpEntries.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace brindlet {

namespace {

// This order is the order of the sections. refresh() walks only this array, so entries of a
// category left out of it would not be shown.
constexpr std::array kCategories { HelpEntry::Category::Basics, HelpEntry::Category::Variables,
    HelpEntry::Category::Collections, HelpEntry::Category::Advanced };

// A question that opens to its answer.
QWidget* entryPanel(const HelpEntry& entry)
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("helpEntry_") + entry.id);
    auto* layout = form::column(0);
    panel->setLayout(layout);
    auto* question = new QToolButton;
    question->setObjectName(QStringLiteral("helpQuestion"));
    question->setProperty("role", "helpQuestion");
    question->setText(entry.question);
    question->setCheckable(true);
    question->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    question->setIcon(ThemedIconEngine::icon(QStringLiteral("chevron-right"), IconTone::Secondary));
    question->setIconSize(QSize(14, 14));
    question->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(question);
    auto* answer = form::note(entry.answer, nullptr);
    answer->setObjectName(QStringLiteral("helpAnswer"));
    // Keeps the answer literal, so characters in it are not taken for markup.
    answer->setTextFormat(Qt::PlainText);
    answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    answer->hide();
    layout->addWidget(answer);
    // The answer is the connection's context object, and both captured widgets are children of the
    // same panel. Deleting the panel in refresh() therefore ends the connection along with them.
    QObject::connect(question, &QToolButton::toggled, answer, [question, answer](bool open) {
        answer->setVisible(open);
        question->setIcon(ThemedIconEngine::icon(
            open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"), IconTone::Secondary));
    });
    return panel;
}

} // namespace

// The order of construction matters: refresh() uses the entry list, the "no results" label, the
// extras and the diagnostics panel, so all of them must exist before the first call near the end.
HelpDialog::HelpDialog(
    Diagnostics& diagnostics, Notifier& notifier, std::function<void()> startTour, QWidget* parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_startTour(std::move(startTour))
{
    setObjectName(QStringLiteral("helpDialog"));
    setWindowTitle(tr("Help"));
    setWindowIcon(ThemedIconEngine::icon(QStringLiteral("help"), IconTone::Primary));
    setModal(true);
    // Its natural size, held inside the window it opens over.
    resize(parent ? QSize(600, 640).boundedTo(parent->window()->size()) : QSize(600, 640));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 14);
    layout->setSpacing(12);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setPlaceholderText(tr("Search help... (e.g., 'variables', 'headers', 'save')"));
    m_search->setClearButtonEnabled(true);
    m_search->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    layout->addWidget(m_search);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("helpBody"));
    // Lets the content follow the width of the viewport, which it has to do because the horizontal
    // scroll bar is switched off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("helpContent"));
    auto* bodyLayout = form::column(12);
    body->setLayout(bodyLayout);
    m_entries = form::column(4);
    bodyLayout->addLayout(m_entries);
    m_noMatch = new QLabel;
    m_noMatch->setObjectName(QStringLiteral("helpNoMatch"));
    m_noMatch->setAlignment(Qt::AlignHCenter);
    // The label repeats what the user typed, so a search containing tags must be shown as typed
    // rather than rendered.
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setProperty("role", "secondary");
    bodyLayout->addWidget(m_noMatch);
    m_extras = buildExtras();
    bodyLayout->addWidget(m_extras);
    // Takes up the spare height, so a short list of matches stays at the top instead of being
    // spread out.
    bodyLayout->addStretch();
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    // Below the questions rather than after them in the scrolled list, so it is in sight at once.
    m_diagnostics = new DiagnosticsPanel(diagnostics);
    // The explicit hide keeps the panel closed when the dialog opens; otherwise showing the dialog
    // would show this child as well.
    m_diagnostics->hide();
    layout->addWidget(m_diagnostics);

    auto* footer = new QHBoxLayout;
    m_diagnosticsToggle = new QPushButton(tr("Run Diagnostics"));
    m_diagnosticsToggle->setObjectName(QStringLiteral("diagnosticsToggle"));
    m_diagnosticsToggle->setProperty("role", "link");
    m_diagnosticsToggle->setCursor(Qt::PointingHandCursor);
    footer->addWidget(m_diagnosticsToggle);
    footer->addStretch();
    // QStringLiteral needs BRINDLET_VERSION to expand to a string literal; a bare number would not
    // compile.
    auto* version = new QLabel(tr("Brindlet v%1").arg(QStringLiteral(BRINDLET_VERSION)));
    version->setProperty("role", "hint");
    footer->addWidget(version);
    layout->addLayout(footer);

    connect(m_search, &QLineEdit::textChanged, this, &HelpDialog::refresh);
    connect(m_diagnosticsToggle, &QPushButton::clicked, this, &HelpDialog::toggleDiagnostics);
    refresh();
    m_search->setFocus();
}

QWidget* HelpDialog::buildExtras()
{
    auto* extras = new QWidget;
    auto* layout = form::column(10);
    extras->setLayout(layout);
    // An empty function would throw when called, so without one there is no tour button at all.
    // m_startTour is set in the initialiser list and is therefore ready when the constructor calls
    // this method.
    if (m_startTour) {
        auto* tour = new QPushButton(tr("Take a Quick Tour (5 steps)"));
        tour->setIcon(ThemedIconEngine::icon(QStringLiteral("compass"), IconTone::OnPrimary));
        tour->setObjectName(QStringLiteral("helpTourButton"));
        tour->setProperty("role", "primary");
        layout->addWidget(tour);
        connect(tour, &QPushButton::clicked, this, [this] {
            // The dialog is modal, so it closes first; left open, it would block input to the
            // window the tour runs over.
            accept();
            m_startTour();
        });
    }
    auto* documentation = new QPushButton(tr("View Full Documentation"));
    documentation->setObjectName(QStringLiteral("helpDocumentationLink"));
    documentation->setProperty("role", "link");
    documentation->setCursor(Qt::PointingHandCursor);
    layout->addWidget(documentation, 0, Qt::AlignHCenter);
    connect(documentation, &QPushButton::clicked, this, [this] {
        if (!openDocumentation())
            m_notifier.notify({ NoticeKind::Error, tr("Could not open the documentation").toStdString() });
    });

    auto* tips = new QWidget;
    tips->setObjectName(QStringLiteral("helpTips"));
    tips->setProperty("box", "neutral");
    tips->setAttribute(Qt::WA_StyledBackground);
    auto* tipsLayout = form::column(8);
    tipsLayout->setContentsMargins(12, 10, 12, 12);
    tips->setLayout(tipsLayout);
    auto* title = new QLabel(tr("Quick Tips"));
    title->setProperty("role", "strong");
    tipsLayout->addWidget(title);
    // Adds one row: the key as a tag, followed by a note if there is text. With empty text the tag
    // carries the whole tip, as in the last two calls.
    const auto tip = [tipsLayout](const QString& key, const QString& text) {
        auto* row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(form::tag(key, QStringLiteral("info")));
        if (!text.isEmpty())
            row->addWidget(form::note(text, "secondary"));
        row->addStretch();
        tipsLayout->addLayout(row);
    };
    // The key is literal syntax and so is not passed through tr(), unlike the other tips.
    tip(QStringLiteral("{{variable}}"), tr("for dynamic values"));
    tip(tr("Right-click response to save values"), {});
    tip(tr("Ctrl+Enter to send request"), {});
    layout->addWidget(tips);
    return extras;
}

// Every call builds new panels, so an answer the user had opened is closed again by the next
// keystroke or by toggling the diagnostics.
void HelpDialog::refresh()
{
    const QString search = m_search->text();
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_shown.clear();
    for (const HelpEntry::Category category : kCategories) {
        // The heading is added only with the first match of its category, so categories without
        // matches leave no empty section. With the English texts, "postman" matches just the
        // import and export entry and yields one heading with one question.
        bool headed = false;
        for (const HelpEntry& entry : helpEntries()) {
            if (entry.category != category || !helpEntryMatches(entry, search))
                continue;
            if (!headed) {
                auto* heading = new QLabel(helpCategoryTitle(category));
                heading->setProperty("role", "heading");
                m_entries->addWidget(heading);
                headed = true;
            }
            m_entries->addWidget(entryPanel(entry));
            m_shown << entry.id;
        }
    }
    m_noMatch->setVisible(m_shown.isEmpty());
    // The search is inserted before the second sentence is appended, so only the first text goes
    // through arg().
    m_noMatch->setText(tr("No results for \"%1\"").arg(search) + QLatin1Char('\n')
        + tr("Try different keywords like \"send\", \"variable\", or \"collection\""));
    // isHidden() reads the panel's own flag. isVisible() would also be false whenever the dialog
    // itself is not on screen, as during the constructor's call. A search of spaces counts as
    // blank here, just as it does in helpEntryMatches().
    m_extras->setVisible(search.trimmed().isEmpty() && m_diagnostics->isHidden());
}

void HelpDialog::toggleDiagnostics()
{
    // Passing the hidden flag to setVisible() flips the state. The button label and refresh() both
    // read the new state, so they have to come after this line.
    m_diagnostics->setVisible(m_diagnostics->isHidden());
    m_diagnosticsToggle->setText(m_diagnostics->isHidden() ? tr("Run Diagnostics") : tr("Hide Diagnostics"));
    refresh();
}

QStringList HelpDialog::shownEntries() const
{
    return m_shown;
}

bool HelpDialog::diagnosticsShown() const
{
    // Tells whether the panel is switched on, which can be true even while the dialog is closed.
    return !m_diagnostics->isHidden();
}

} // namespace brindlet
