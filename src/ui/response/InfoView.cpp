/*
 * Presents a response as a scrolling page of cards: summary figures, the request, and sections
 * that open on demand. The constructor builds the empty widgets once, and setResponse fills them,
 * closes the sections and drops the old structure view. That view is built from the stored body
 * only when its section is opened, while headers and timings are filled at once. The request card
 * reads the draft in the store and can be renewed by itself through refreshRequest.
 */
#include "ui/response/InfoView.h"

#include "core/state/Store.h"
#include "ui/Theme.h"
#include "ui/response/HeadersTable.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/PreparedBody.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/Tag.h"
#include "ui/response/TextView.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace brindlet {

namespace {

// The response time at which the summary's time bar is full; slower responses do not extend it.
constexpr double kTimeBarFullMs = 3000.0;

QLabel* makeLabel(const QString& text, const char* role, QWidget* parent, const char* objectName = nullptr)
{
    auto* label = new QLabel(text, parent);
    // Many of these labels show text sent by a server; without this Qt would guess the format and
    // could render such text as markup.
    label->setTextFormat(Qt::PlainText);
    if (role != nullptr)
        label->setProperty("role", QString::fromLatin1(role));
    if (objectName != nullptr)
        label->setObjectName(QString::fromLatin1(objectName));
    return label;
}

QFrame* makeCard(const QString& title, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("role", QStringLiteral("card"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 14);
    layout->setSpacing(10);
    // addSection passes an empty title because it puts a toggle button where the heading would be.
    if (!title.isEmpty())
        layout->addWidget(makeLabel(title, "heading", card));
    return card;
}

void setTone(QWidget* widget, Tone tone)
{
    widget->setProperty("tone", Tag::toneName(tone));
    // Qt evaluates style sheet selectors on a property when a widget is polished, so a changed
    // tone shows only after polishing again.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// One step of an exchange: the key it has in the recorded timings and its label, kept as source
// text and translated when the row is made.
struct Phase {
    const char* key;
    const char* label;
};

// The order here is the order of the rows on the page. The macro only marks the labels for
// translation, which allows a constexpr table.
constexpr std::array kPhases {
    Phase { "dns", QT_TRANSLATE_NOOP("InfoView", "DNS Lookup") },
    Phase { "connect", QT_TRANSLATE_NOOP("InfoView", "TCP Connection") },
    Phase { "tls", QT_TRANSLATE_NOOP("InfoView", "TLS Handshake") },
    Phase { "ttfb", QT_TRANSLATE_NOOP("InfoView", "Waiting (TTFB)") },
    Phase { "download", QT_TRANSLATE_NOOP("InfoView", "Content Download") },
};

// 3.14 gives "3.1 ms" and 12.6 gives "13 ms". The limit is tested before rounding, so 9.96 gives
// "10.0 ms".
QString milliseconds(double value)
{
    // Phases under ten milliseconds keep a decimal so that quick local exchanges still differ.
    return (value < 10.0 ? QString::number(value, 'f', 1) : QString::number(std::llround(value)))
        + QStringLiteral(" ms");
}

} // namespace

// One collapsible card: its toggle button and the widget that button shows or hides. The widgets
// belong to the card's frame; this struct only points to them.
struct InfoView::Section {
    QToolButton* toggle = nullptr;
    // Null for the structure section until it is first opened, and again after each new response.
    QWidget* content = nullptr;

    // The toggled handler calls this too. That does not recurse endlessly, because setChecked
    // emits the signal only when the state really changes.
    void setOpen(bool open)
    {
        toggle->setChecked(open);
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        if (content != nullptr)
            content->setVisible(open);
    }
};

InfoView::InfoView(const Store& store, QWidget* parent)
    : QScrollArea(parent)
    , m_store(store)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // Created without a parent; setWidget at the end of the constructor hands it to the scroll
    // area.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("infoPage"));
    m_column = new QVBoxLayout(page);
    m_column->setContentsMargins(4, 12, 12, 12);
    m_column->setSpacing(12);

    // Summary figures.
    QFrame* summary = makeCard(tr("Response Summary"), page);
    summary->setObjectName(QStringLiteral("summaryCard"));
    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(24);
    figures->setVerticalSpacing(4);
    const auto caption = [&](const QString& text, int column) {
        figures->addWidget(makeLabel(text, "secondary", summary), 0, column);
    };
    caption(tr("Status"), 0);
    caption(tr("Response Time"), 1);
    caption(tr("Response Size"), 2);
    caption(tr("Content Type"), 3);
    m_status = makeLabel({}, "figure", summary, "infoStatus");
    m_time = makeLabel({}, "figure", summary, "infoTime");
    m_size = makeLabel({}, "figure", summary, "infoSize");
    m_contentType = makeLabel({}, "figureText", summary, "infoContentType");
    m_contentType->setWordWrap(true);
    figures->addWidget(m_status, 1, 0);
    figures->addWidget(m_time, 1, 1);
    figures->addWidget(m_size, 1, 2);
    figures->addWidget(m_contentType, 1, 3);
    m_statusText = makeLabel({}, "secondary", summary, "infoStatusText");
    m_timeBar = new QProgressBar(summary);
    m_timeBar->setObjectName(QStringLiteral("infoTimeBar"));
    // Bars count in thousandths, so a share between 0 and 1 is multiplied by 1000 before it is
    // set.
    m_timeBar->setRange(0, 1000);
    m_timeBar->setTextVisible(false);
    m_timeBar->setFixedHeight(6);
    m_sizeExact = makeLabel({}, "secondary", summary, "infoSizeExact");
    figures->addWidget(m_statusText, 2, 0, Qt::AlignTop);
    figures->addWidget(m_timeBar, 2, 1, Qt::AlignVCenter);
    figures->addWidget(m_sizeExact, 2, 2, Qt::AlignTop);
    for (int column = 0; column < 4; ++column)
        figures->setColumnStretch(column, 1);
    // The cast relies on makeCard giving its frame a QVBoxLayout; changing the layout there means
    // changing the casts here and in addSection.
    static_cast<QVBoxLayout*>(summary->layout())->addLayout(figures);

    auto* serverRow = new QHBoxLayout;
    serverRow->setSpacing(6);
    serverRow->addWidget(makeLabel(tr("Server:"), "secondary", summary));
    m_server = makeLabel({}, nullptr, summary, "infoServer");
    serverRow->addWidget(m_server);
    serverRow->addSpacing(24);
    serverRow->addWidget(makeLabel(tr("Cache Status:"), "secondary", summary));
    m_cache = new Tag(summary);
    m_cache->setObjectName(QStringLiteral("infoCache"));
    serverRow->addWidget(m_cache);
    serverRow->addStretch(1);
    static_cast<QVBoxLayout*>(summary->layout())->addLayout(serverRow);
    m_column->addWidget(summary);

    // The request it answered.
    QFrame* request = makeCard(tr("Request Details"), page);
    request->setObjectName(QStringLiteral("requestCard"));
    auto* requestGrid = new QGridLayout;
    requestGrid->setHorizontalSpacing(12);
    requestGrid->setVerticalSpacing(8);
    requestGrid->addWidget(makeLabel(tr("Method:"), "secondary", request), 0, 0);
    m_method = new Tag(request);
    m_method->setObjectName(QStringLiteral("infoMethod"));
    requestGrid->addWidget(m_method, 0, 1, Qt::AlignLeft);
    requestGrid->addWidget(makeLabel(tr("URL:"), "secondary", request), 1, 0, Qt::AlignTop);
    m_url = makeLabel({}, "mono", request, "infoUrl");
    m_url->setWordWrap(true);
    // Lets the user select and copy the address.
    m_url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    requestGrid->addWidget(m_url, 1, 1);
    requestGrid->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(request->layout())->addLayout(requestGrid);
    m_column->addWidget(request);

    // Sections, closed at first.
    m_jsonTag = new Tag;
    m_jsonTag->setText(QStringLiteral("JSON"));
    m_jsonTag->setTone(Tone::Processing);
    // The only section made without content. The returned pointer is how the toggled handler
    // recognises it and knows to build the content on opening.
    m_structure = addSection(tr("Response Structure"), "structureSection", m_jsonTag, nullptr);

    m_responseHeaders = new HeadersTable;
    m_responseHeaders->setObjectName(QStringLiteral("infoResponseHeaders"));
    m_responseHeaders->setMinimumHeight(180);
    addSection(tr("Response Headers"), "responseHeadersSection", nullptr, m_responseHeaders);

    m_requestHeaders = new HeadersTable;
    m_requestHeaders->setObjectName(QStringLiteral("infoRequestHeaders"));
    m_requestHeaders->setMinimumHeight(140);
    addSection(tr("Request Headers"), "requestHeadersSection", nullptr, m_requestHeaders);

    auto* timing = new QWidget;
    timing->setObjectName(QStringLiteral("timingBreakdown"));
    auto* timingLayout = new QVBoxLayout(timing);
    timingLayout->setContentsMargins(24, 4, 0, 4);
    timingLayout->setSpacing(8);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(makeLabel(tr("Total Time:"), "secondary", timing));
    m_totalTime = makeLabel({}, "strong", timing, "timingTotal");
    totalRow->addWidget(m_totalTime);
    totalRow->addStretch(1);
    timingLayout->addLayout(totalRow);
    m_phases = new QGridLayout;
    m_phases->setHorizontalSpacing(12);
    m_phases->setVerticalSpacing(6);
    // The middle column, which holds the bars, takes the spare width; labels and figures keep
    // their own.
    m_phases->setColumnStretch(1, 1);
    timingLayout->addLayout(m_phases);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(makeLabel(tr("HTTP Version:"), "secondary", timing));
    m_httpVersion = makeLabel({}, nullptr, timing, "timingHttpVersion");
    versionRow->addWidget(m_httpVersion);
    versionRow->addStretch(1);
    timingLayout->addLayout(versionRow);
    auto* note
        = makeLabel(tr("Note: This includes DNS lookup, connection, TLS handshake, request upload, and "
                       "response download time."),
            "hint", timing);
    note->setWordWrap(true);
    timingLayout->addWidget(note);
    addSection(tr("Timing Breakdown"), "timingSection", nullptr, timing);

    // Takes up the height left over, so the cards stay at the top of a tall window instead of
    // spreading out.
    m_column->addStretch(1);
    setWidget(page);
}

// Defined here, after Section, because destroying the unique_ptr elements needs the complete type.
InfoView::~InfoView() = default;

InfoView::Section* InfoView::addSection(
    const QString& title, const char* objectName, QWidget* headerExtra, QWidget* content)
{
    // widget() is still null while the constructor runs, since setWidget comes last there; adding
    // the frame to m_column gives it its parent.
    auto* frame = makeCard({}, widget());
    frame->setObjectName(QString::fromLatin1(objectName));
    auto* layout = static_cast<QVBoxLayout*>(frame->layout());
    layout->setContentsMargins(8, 6, 12, 6);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    // Each section is allocated separately, so the raw pointers held by the handler and by
    // m_structure stay valid when the vector grows.
    m_sections.push_back(std::make_unique<Section>());
    Section* section = m_sections.back().get();
    section->toggle = new QToolButton(frame);
    section->toggle->setObjectName(QString::fromLatin1(objectName) + QStringLiteral("Toggle"));
    section->toggle->setText(title);
    section->toggle->setCheckable(true);
    section->toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    section->toggle->setProperty("role", QStringLiteral("section"));
    header->addWidget(section->toggle);
    if (headerExtra != nullptr)
        header->addWidget(headerExtra);
    header->addStretch(1);
    layout->addLayout(header);
    section->content = content;
    if (content != nullptr)
        layout->addWidget(content);
    // With the frame as context the connection ends when the card is destroyed. The structure is
    // built at most once per response, because its content pointer is set from then on.
    connect(section->toggle, &QToolButton::toggled, frame, [this, section, layout](bool open) {
        if (open && section->content == nullptr && section == m_structure) {
            section->content = buildStructure();
            layout->addWidget(section->content);
        }
        section->setOpen(open);
    });
    // Sets the closed arrow and hides the content. The button is unchecked already, so no toggled
    // signal is emitted here.
    section->setOpen(false);
    m_column->addWidget(frame);
    return section;
}

// Makes the widget for the body in the form that was prepared for it: hex dump, laid-out JSON or
// plain text, tried in that order. It is returned without a parent, and the caller's layout takes
// it over.
QWidget* InfoView::buildStructure()
{
    // Covers the time before the first response as well as an empty body. A binary body may have
    // no text, so the hex dump is checked too.
    if (m_body == nullptr || (m_body->text.isEmpty() && !m_body->hex)) {
        auto* none = makeLabel(tr("No response body"), "secondary", nullptr, "structureEmpty");
        none->setContentsMargins(24, 4, 0, 8);
        return none;
    }
    auto* view = new TextView;
    view->setObjectName(QStringLiteral("structureView"));
    view->setMinimumHeight(240);
    if (m_body->hex) {
        // Hex lines carry their own offsets, and wrapping them would break the columns.
        view->setLineNumbersVisible(false);
        view->setWordWrap(false);
        view->setText(m_body->hex->text, {}, m_body->hex->lines);
    } else if (m_body->layout) {
        view->setText(m_body->layout->text, m_body->layout->spans, m_body->layoutLines);
        view->setScalarToolTip(tr("Right-click to save as variable"));
        // Only the laid-out JSON offers the menu for single values; the signal is passed on to
        // whoever listens to this view.
        connect(view, &TextView::scalarMenuRequested, this, &InfoView::scalarMenuRequested);
    } else {
        view->setText(m_body->text, {}, m_body->textLines);
    }
    return view;
}

// Shows a new response. The body must not be null, as it is read below, and it is shared so that a
// structure view can still be built from it later.
void InfoView::setResponse(const Response& response, std::shared_ptr<const PreparedBody> body)
{
    const ResponseMetadata& meta = response.metadata;
    m_body = std::move(body);
    // Closing comes first: a section left open would emit no toggled signal on a later opening,
    // and the new structure would not be built.
    for (const auto& section : m_sections)
        section->setOpen(false);
    if (m_structure->content != nullptr) {
        // Deletion waits for the event loop, so a view that is still handling an event is not
        // destroyed under it. Clearing the pointer makes the next opening build a fresh one.
        m_structure->content->deleteLater();
        m_structure->content = nullptr;
    }

    m_status->setText(QString::number(meta.status));
    setTone(m_status, summaryStatusTone(meta.status));
    m_statusText->setText(statusText(meta.status));
    m_time->setText(QString::number(meta.time_ms) + QStringLiteral(" ms"));
    setTone(m_time, summaryTimeTone(meta.time_ms));
    // The share is capped at 1: 1500 ms sets 500, half the bar, and 4500 ms sets 1000.
    m_timeBar->setValue(
        static_cast<int>(std::min(1.0, static_cast<double>(meta.time_ms) / kTimeBarFullMs) * 1000));
    setTone(m_timeBar, summaryTimeTone(meta.time_ms));
    const auto [figure, unit] = sizeFigure(meta.size_bytes);
    m_size->setText(figure + QLatin1Char(' ') + unit);
    m_sizeExact->setText(exactByteCount(meta.size_bytes));
    m_contentType->setText(contentTypeSummary(meta.headers));

    const QString server = headerText(meta.headers, "server");
    m_server->setText(server.isEmpty() ? tr("Not specified") : server);
    const QString xCache = headerText(meta.headers, "x-cache");
    const QString cacheControl = headerText(meta.headers, "cache-control");
    // X-Cache tells what a cache did with this response, so it goes before Cache-Control, which
    // only states the policy; the fixed text is used when both are empty.
    m_cache->setText(!xCache.isEmpty() ? xCache
            : !cacheControl.isEmpty()  ? cacheControl
                                       : tr("No cache info"));
    // The comparison is exact and case-sensitive, so a value with other wording keeps the neutral
    // tone.
    m_cache->setTone(xCache == QLatin1String("HIT") ? Tone::Success : Tone::Neutral);

    // Independent of the layout alone: text without one still gets the tag when looksLikeJson
    // accepts it, while a binary body never does.
    m_jsonTag->setVisible(!m_body->binary && (m_body->layout || looksLikeJson(response.body, meta.headers)));
    m_responseHeaders->setHeaders(meta.headers);
    fillTimings(response);
    refreshRequest();
}

// Rebuilds the phase rows from scratch for each response. It needs two passes over the phases,
// since a bar's length depends on the sum of them all.
void InfoView::fillTimings(const Response& response)
{
    const ResponseMetadata& meta = response.metadata;
    m_totalTime->setText(QString::number(meta.time_ms) + QStringLiteral(" ms"));
    // takeAt removes the item from the grid but deletes neither it nor its widget, so both are
    // deleted here. It returns null once the grid is empty, which ends the loop.
    while (QLayoutItem* item = m_phases->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Tests that a value is present before looking at its type; the lookups by key below rely on
    // both.
    const bool measured = meta.timings && meta.timings->is_object();
    // Bars are measured against the sum of the phases, not the total time above. With a sum of
    // 100, a phase of 25 ms sets 250 of 1000.
    double sum = 0;
    if (measured) {
        for (const Phase& phase : kPhases) {
            const auto value = meta.timings->find(phase.key);
            if (value != meta.timings->end() && value->is_number())
                sum += std::max(0.0, value->get<double>());
        }
    }
    QWidget* parent = m_totalTime->parentWidget();
    if (!measured) {
        // Spans all three columns in place of the label, bar and figure.
        m_phases->addWidget(
            makeLabel(tr("No phase timings were recorded for this response."), "hint", parent), 0, 0, 1, 3);
    } else {
        int row = 0;
        for (const Phase& phase : kPhases) {
            const auto found = meta.timings->find(phase.key);
            // A phase that is missing or not a number still gets its row, at zero, and a negative
            // one is raised to zero just as in the sum.
            const double value = found != meta.timings->end() && found->is_number()
                ? std::max(0.0, found->get<double>())
                : 0.0;
            m_phases->addWidget(makeLabel(tr(phase.label), nullptr, parent), row, 0);
            auto* bar = new QProgressBar(parent);
            bar->setObjectName(QStringLiteral("phase_") + QString::fromLatin1(phase.key));
            bar->setRange(0, 1000);
            // When all phases are zero the division is skipped and the bars stay empty.
            bar->setValue(sum > 0 ? static_cast<int>(value / sum * 1000) : 0);
            bar->setTextVisible(false);
            bar->setFixedHeight(6);
            bar->setProperty("tone", QStringLiteral("processing"));
            m_phases->addWidget(bar, row, 1);
            auto* figure = makeLabel(milliseconds(value), "mono", parent);
            figure->setObjectName(QStringLiteral("phaseTime_") + QString::fromLatin1(phase.key));
            figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A common minimum width keeps the bars the same length while the figures differ in
            // digits.
            figure->setMinimumWidth(70);
            m_phases->addWidget(figure, row, 2);
            ++row;
        }
    }
    m_httpVersion->setText(meta.httpVersion ? QString::fromStdString(*meta.httpVersion) : tr("Unknown"));
}

void InfoView::refreshRequest()
{
    // Reads the draft as the store holds it at this moment, so edits made afterwards appear at the
    // next call.
    const Request& draft = m_store.state().request.draft();
    const QString method = QString::fromStdString(draft.method);
    m_method->setText(method);
    // The single argument replaces both %1 markers, giving text and border the same colour.
    m_method->setStyleSheet(
        QStringLiteral("color: %1; border-color: %1;").arg(Theme::methodColor(method).name()));
    m_url->setText(QString::fromStdString(draft.url));
    // setRows leaves out disabled rows and rows without a name, so the table can be shorter than
    // the draft's list.
    m_requestHeaders->setRows(draft.headers);
}

} // namespace brindlet
