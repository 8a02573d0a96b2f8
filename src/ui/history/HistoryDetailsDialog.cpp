/*
 * Lays out one history entry as a dialog: a header with the main facts, a scrolling part with the
 * request and the response, and a row of buttons. The constructor builds everything at once
 * through the build methods, and neither the dialog nor its button handlers keep a reference to
 * the entry or the cached body. The dialog does not load or send a request itself: its buttons
 * emit `useRequested` and close it, and the owner acts on the signal.
 */
#include "ui/history/HistoryDetailsDialog.h"

#include "ui/Plural.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/history/HistoryRules.h"
#include "ui/history/HistoryTags.h"
#include "ui/response/ResponseFormat.h"
#include "ui/response/Tag.h"
#include "ui/response/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace brindlet {

namespace {

using Lines = std::vector<std::pair<QString, QString>>;

// The text is shown as it stands. QLabel would otherwise guess the format, and a URL or error
// message that holds tags could be drawn as rich text. `role` is set as a dynamic property and
// left out when null. The label has no parent until a layout takes it.
QLabel* label(const QString& text, const char* role = nullptr)
{
    auto* shown = new QLabel(text);
    shown->setTextFormat(Qt::PlainText);
    if (role)
        shown->setProperty("role", QString::fromLatin1(role));
    return shown;
}

/// "name: value" lines, the name in code style; `emptyText` when there are none.
QWidget* nameValueLines(const Lines& lines, const QString& emptyText, const char* objectName)
{
    // The placeholder gets the same object name as the filled label, so a lookup by name finds
    // whichever is there.
    if (lines.empty()) {
        auto* none = label(emptyText, "secondary");
        none->setObjectName(QString::fromLatin1(objectName));
        return none;
    }
    QStringList html;
    // The label renders rich text, so name and value are escaped: a header value of "<b>" appears
    // as typed. Passing both to one `arg` call fills the places in a single pass, so a "%2" inside
    // a name is not replaced by the value.
    for (const auto& [name, value] : lines)
        html << QStringLiteral("<code>%1:</code> %2").arg(name.toHtmlEscaped(), value.toHtmlEscaped());
    auto* shown = new QLabel(html.join(QStringLiteral("<br>")));
    shown->setObjectName(QString::fromLatin1(objectName));
    shown->setTextFormat(Qt::RichText);
    shown->setWordWrap(true);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return shown;
}

// Anything but a JSON object, null included, gives no lines, and the caller's "No headers" text
// appears instead.
Lines headerLines(const Json& headers)
{
    Lines lines;
    if (!headers.is_object())
        return lines;
    for (const auto& [name, value] : headers.items())
        lines.emplace_back(QString::fromStdString(name), headerText(headers, name));
    return lines;
}

/// A body as preformatted text; the view draws only what is on screen, so a large one opens at once.
TextView* preformatted(const std::string& body, const char* objectName)
{
    auto* view = new TextView;
    view->setObjectName(QString::fromLatin1(objectName));
    view->setLineNumbersVisible(false);
    view->setText(QString::fromStdString(body));
    // The fixed height keeps a long body from stretching its section and pushing the rest far
    // down.
    view->setFixedHeight(180);
    return view;
}

// Returns the framed box and hands its layout back through `body`, with the heading already in
// place, so the caller just adds what belongs below it. The layout is owned by the box.
QWidget* section(const QString& heading, QVBoxLayout*& body)
{
    auto* box = new QWidget;
    box->setProperty("box", QStringLiteral("section"));
    body = new QVBoxLayout(box);
    body->setContentsMargins(12, 10, 12, 12);
    body->setSpacing(6);
    body->addWidget(label(heading, "heading"));
    return box;
}

Tag* tag(const char* objectName)
{
    auto* made = new Tag;
    made->setObjectName(QString::fromLatin1(objectName));
    return made;
}

} // namespace

// `entry` and `cachedBody` are read only while the widgets are built. A null `cachedBody` means
// that there is no cached copy, while an empty string is a body that is shown as empty. `nowMs` is
// the moment relative times are measured from, so the time in the header stays as it was when the
// dialog was built.
HistoryDetailsDialog::HistoryDetailsDialog(
    const HistoryEntry& entry, const std::string* cachedBody, std::int64_t nowMs, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("historyDetailsDialog"));
    setWindowTitle(tr("Request Details"));
    resize(700, 640);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);
    layout->addWidget(buildHeader(entry, nowMs));

    // Only the two sections scroll. The header and the buttons sit outside the scroll area and
    // stay in view, while its stretch factor gives it the height they leave.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("detailsContent"));
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(12);
    sections->addWidget(buildRequestSection(entry));
    sections->addWidget(buildResponseSection(entry, cachedBody));
    // Takes up spare height, so that short sections stay together at the top instead of spreading
    // out.
    sections->addStretch(1);
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);
    layout->addWidget(buildButtons(entry));
}

QWidget* HistoryDetailsDialog::buildHeader(const HistoryEntry& entry, std::int64_t nowMs)
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* method = tag("detailsMethod");
    showMethod(*method, entry.request.method);
    auto* url = label(QString::fromStdString(entry.request.url), "strong");
    url->setObjectName(QStringLiteral("detailsUrl"));
    url->setWordWrap(true);
    url->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* status = tag("detailsStatus");
    showStatus(*status, entry.status, tr("N/A"), false);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(method, 0, Qt::AlignTop);
    top->addWidget(url, 1);
    top->addWidget(status, 0, Qt::AlignTop);
    // A duration of 0 gets no tag at all rather than one that reads zero.
    if (entry.duration != 0) {
        auto* duration = tag("detailsDuration");
        showDuration(*duration, entry.duration);
        top->addWidget(duration, 0, Qt::AlignTop);
    }
    layout->addLayout(top);

    auto* when = label(relativeTime(entry.timestamp, nowMs), "secondary");
    when->setObjectName(QStringLiteral("detailsTime"));
    // The label says how long ago the request ran; the tooltip adds the full date and time in the
    // user's locale.
    when->setToolTip(
        QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.timestamp), QLocale::LongFormat));
    auto* environment = tag("detailsEnvironment");
    if (entry.environment) {
        environment->setText(QString::fromStdString(entry.environment->name));
        // Environments have a colour of their own beside the tag tones.
        environment->setProperty("tone", QStringLiteral("environment"));
        // Style sheet rules that match on a dynamic property are not evaluated again when the
        // property changes, so the style is taken off and put back to make the new tone show.
        environment->style()->unpolish(environment);
        environment->style()->polish(environment);
    } else {
        environment->setText(tr("No Environment"));
    }
    layout->addWidget(widgetRow({ when, environment }));
    return header;
}

QWidget* HistoryDetailsDialog::buildRequestSection(const HistoryEntry& entry)
{
    QVBoxLayout* body = nullptr;
    QWidget* box = section(tr("Request Details"), body);
    // Headers and parameters are both turned into `Lines`, so one helper can draw either.
    Lines headers;
    for (const auto& [name, value] : entry.request.headers)
        headers.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
    body->addWidget(label(tr("Headers:"), "fieldLabel"));
    body->addWidget(nameValueLines(headers, tr("No headers"), "detailsRequestHeaders"));
    Lines params;
    for (const auto& [name, value] : historyParams(entry.request))
        params.emplace_back(QString::fromStdString(name), QString::fromStdString(value));
    // Headers keep their heading even when there are none, but an empty parameter list drops the
    // whole block. That is why no placeholder text is passed here.
    if (!params.empty()) {
        body->addWidget(label(tr("Query Parameters:"), "fieldLabel"));
        body->addWidget(nameValueLines(params, {}, "detailsParams"));
    }
    // A missing body and an empty one are treated alike: no heading and no view.
    if (entry.request.body && !entry.request.body->empty()) {
        body->addWidget(label(tr("Body:"), "fieldLabel"));
        body->addWidget(preformatted(*entry.request.body, "detailsRequestBody"));
    }
    return box;
}

// Shows one of three states, tested in this order: the error, then the lack of a response, then
// status, time, size, headers and body. An entry that holds both an error and a response shows
// only the error.
QWidget* HistoryDetailsDialog::buildResponseSection(const HistoryEntry& entry, const std::string* cachedBody)
{
    QVBoxLayout* body = nullptr;
    QWidget* box = section(tr("Response Details"), body);
    if (entry.error) {
        auto* icon = new QLabel;
        icon->setPixmap(
            ThemedIconEngine::icon(QStringLiteral("notice-error"), IconTone::Error).pixmap(16, 16));
        auto* text = label(QString::fromStdString(*entry.error), "error");
        text->setObjectName(QStringLiteral("detailsError"));
        text->setWordWrap(true);
        body->addWidget(widgetRow({ icon, text }));
        return box;
    }
    if (!entry.response) {
        auto* none = label(tr("No response data available"), "secondary");
        none->setObjectName(QStringLiteral("detailsNoResponse"));
        body->addWidget(none);
        return box;
    }
    const ResponseMetadata& meta = entry.response->metadata;
    auto* status = tag("detailsResponseStatus");
    showStatus(*status, meta.status, {}, false);
    auto* time = tag("detailsResponseTime");
    showDuration(*time, meta.time_ms);
    auto* size = tag("detailsResponseSize");
    size->setText(counted(meta.size_bytes, tr("%1 byte"), tr("%1 bytes")));
    body->addWidget(widgetRow({ label(tr("Status:"), "fieldLabel"), status, label(tr("Time:"), "fieldLabel"),
        time, label(tr("Size:"), "fieldLabel"), size }));
    body->addWidget(label(tr("Headers:"), "fieldLabel"));
    body->addWidget(nameValueLines(headerLines(meta.headers), tr("No headers"), "detailsResponseHeaders"));
    body->addWidget(label(tr("Body:"), "fieldLabel"));
    // The pointer is tested, not the text, so a cached empty body opens an empty view. Without a
    // cached copy, `buildMissingBody` decides from the recorded size what to say.
    if (cachedBody)
        body->addWidget(preformatted(*cachedBody, "detailsResponseBody"));
    else
        body->addWidget(buildMissingBody(entry));
    return box;
}

// Tells a response that had no body from one whose body is no longer at hand. A `bodySize` of 0
// gives "No body content", while 2048 gives the warning box with its note and a button to get the
// request back.
QWidget* HistoryDetailsDialog::buildMissingBody(const HistoryEntry& entry)
{
    if (entry.bodySize <= 0) {
        auto* none = label(tr("No body content"), "secondary");
        none->setObjectName(QStringLiteral("detailsNoBody"));
        return none;
    }
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("detailsBodyNote"));
    note->setProperty("box", QStringLiteral("warning"));
    auto* layout = new QVBoxLayout(note);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(4);
    layout->addWidget(label(tr("Response body not available"), "boxHeading"));
    auto* text = label(evictedBodyNote(entry.bodySize));
    text->setObjectName(QStringLiteral("detailsBodyNoteText"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* resend = new QPushButton(tr("Re-send Request"));
    resend->setObjectName(QStringLiteral("detailsResend"));
    resend->setProperty("size", QStringLiteral("small"));
    // Emits the same signal as "Use This Request", so the owner cannot tell the two buttons apart.
    // The signal goes out before the dialog closes, which lets a directly connected owner act
    // while the dialog still exists.
    connect(resend, &QPushButton::clicked, this, [this] {
        Q_EMIT useRequested();
        accept();
    });
    layout->addWidget(resend, 0, Qt::AlignLeft);
    return note;
}

QWidget* HistoryDetailsDialog::buildButtons(const HistoryEntry& entry)
{
    auto* use = new QPushButton(tr("Use This Request"));
    use->setObjectName(QStringLiteral("detailsUse"));
    use->setProperty("role", QStringLiteral("primary"));
    connect(use, &QPushButton::clicked, this, [this] {
        Q_EMIT useRequested();
        accept();
    });
    auto* copy = new QPushButton(tr("Copy URL"));
    copy->setObjectName(QStringLiteral("detailsCopyUrl"));
    // The handler runs long after the constructor, when the entry may be gone, so it holds its own
    // copy of the URL.
    const QString url = QString::fromStdString(entry.request.url);
    connect(copy, &QPushButton::clicked, this, [url] { QApplication::clipboard()->setText(url); });
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("detailsClose"));
    // Enter closes the dialog unless another button has the focus, so a stray key press does not
    // replace what is in the editor.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = widgetRow({ use, copy });
    // The cast is unchecked and relies on `widgetRow` laying its widgets out in a QHBoxLayout.
    // Change one and the other must follow.
    static_cast<QHBoxLayout*>(buttons->layout())->addWidget(close);
    return buttons;
}

} // namespace brindlet
