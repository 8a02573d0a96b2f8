/*
 * Draws a live view of a Diagnostics object that it does not own and that must outlive it. The
 * button asks that object to run, its changed signal leads to refresh(), and refresh() redraws
 * from whatever state the object then reports. The heading, button, spinner and intro are built
 * once and afterwards only relabelled, enabled or hidden, while the rows and the verdict are
 * deleted and rebuilt on each refresh. No results are kept here, so a panel created after a run
 * shows that run at once.
 */
#include "ui/onboarding/DiagnosticsPanel.h"

#include "ui/IconLabel.h"
#include "ui/Spinner.h"
#include "ui/editor/FormParts.h"
#include "ui/onboarding/Diagnostics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// A grey ring while waiting, a turning one while running, then a green check or a red cross.
QWidget* statusMark(DiagnosticRow::Status status)
{
    const auto mark
        = [](const char* icon, IconTone tone) { return new IconLabel(QString::fromLatin1(icon), tone, 14); };
    switch (status) {
    case DiagnosticRow::Status::Pending:
        // Pending leaves the switch for the neutral circle at the end. A value outside the
        // enumeration lands there too, so rowWidget() gets a widget in every case and can name it
        // without a null check.
        break;
    case DiagnosticRow::Status::Running:
        return new Spinner(14);
    case DiagnosticRow::Status::Pass:
        return mark("check", IconTone::Success);
    case DiagnosticRow::Status::Fail:
        return mark("close", IconTone::Error);
    }
    return mark("circle", IconTone::Neutral);
}

// The row comes back without a parent; adding it to m_rows in refresh() hands it to the panel. The
// index serves only the object name, so the first row is "diagnosticRow_0".
QWidget* rowWidget(const DiagnosticRow& row, int index)
{
    auto* widget = new QWidget;
    widget->setObjectName(QStringLiteral("diagnosticRow_%1").arg(index));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    QWidget* status = statusMark(row.status);
    status->setObjectName(QStringLiteral("diagnosticStatus"));
    // The 14 pixel mark sits centred in a column fixed at 20, so the names stay aligned whichever
    // kind of mark a row has.
    auto* statusCell = new QHBoxLayout;
    statusCell->setContentsMargins(0, 2, 0, 0);
    statusCell->addWidget(status, 0, Qt::AlignHCenter | Qt::AlignTop);
    auto* statusBox = new QWidget;
    statusBox->setFixedWidth(20);
    statusBox->setLayout(statusCell);
    layout->addWidget(statusBox, 0, Qt::AlignTop);
    auto* texts = form::column(2);
    auto* name = new QLabel(row.name);
    name->setProperty("role", "strong");
    texts->addWidget(name);
    if (!row.message.isEmpty()) {
        auto* message = form::note(row.message, "diagnosticMessage");
        message->setObjectName(QStringLiteral("diagnosticMessage"));
        // Pass alone gets the success tone; a message in any other status is toned as an error.
        message->setProperty("tone", row.status == DiagnosticRow::Status::Pass ? "success" : "error");
        // Without this, QLabel guesses the format and could render a message containing tags as
        // rich text.
        message->setTextFormat(Qt::PlainText);
        texts->addWidget(message);
    }
    if (!row.details.isEmpty()) {
        auto* details = form::note(row.details, "hint");
        details->setTextFormat(Qt::PlainText);
        texts->addWidget(details);
    }
    layout->addLayout(texts, 1);
    return widget;
}

} // namespace

DiagnosticsPanel::DiagnosticsPanel(Diagnostics& diagnostics, QWidget* parent)
    : QWidget(parent)
    , m_diagnostics(diagnostics)
{
    setObjectName(QStringLiteral("diagnosticsPanel"));
    setProperty("box", "neutral");
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = form::column(10);
    layout->setContentsMargins(14, 12, 14, 14);
    setLayout(layout);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(tr("Enterprise Compatibility Diagnostics"));
    title->setProperty("role", "heading");
    head->addWidget(title, 1);
    m_spinner = new Spinner(16);
    head->addWidget(m_spinner);
    m_run = new QPushButton;
    m_run->setObjectName(QStringLiteral("runDiagnosticsButton"));
    m_run->setProperty("role", "primary");
    head->addWidget(m_run);
    layout->addLayout(head);
    m_intro
        = form::box(QStringLiteral("info"), tr("Click 'Run Tests' to check enterprise network compatibility"),
            tr("This will test SSL/TLS certificates, header filtering, and OAuth compatibility."),
            QStringLiteral("diagnosticsIntro"));
    layout->addWidget(m_intro);
    m_rows = form::column(2);
    layout->addLayout(m_rows);

    connect(m_run, &QPushButton::clicked, &m_diagnostics, &Diagnostics::run);
    connect(&m_diagnostics, &Diagnostics::changed, this, &DiagnosticsPanel::refresh);
    // The button was created without a label, so this first call gives it one and sets the initial
    // visibility.
    refresh();
}

void DiagnosticsPanel::refresh()
{
    const bool running = m_diagnostics.running();
    m_run->setText(running ? tr("Running...") : tr("Run Tests"));
    m_run->setEnabled(!running);
    m_spinner->setVisible(running);
    m_intro->setVisible(!m_diagnostics.hasRun());
    // takeAt() only detaches an item, so the widget and its layout item are deleted separately. It
    // returns null once the layout is empty, which ends the loop.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The old verdict was one of the widgets just deleted. The pointer has to be cleared before
    // the early returns below, or it would dangle during a run.
    m_verdict = nullptr;
    if (!m_diagnostics.hasRun())
        return;
    int index = 0;
    for (const DiagnosticRow& row : m_diagnostics.rows())
        m_rows->addWidget(rowWidget(row, index++));
    // During a run the rows appear with their current marks, but the verdict waits until the run
    // has ended.
    if (running)
        return;
    m_verdict = m_diagnostics.allPassed()
        ? form::box(QStringLiteral("success"), tr("All tests passed! Brindlet is ready for enterprise use."),
            {}, QStringLiteral("diagnosticsVerdict"))
        : form::box(QStringLiteral("warning"), tr("Some tests failed"),
            tr("Review the failed tests above. If you're on a corporate network, you may need IT "
               "support to resolve certificate issues."),
            QStringLiteral("diagnosticsVerdict"));
    m_rows->addWidget(m_verdict);
}

} // namespace brindlet
