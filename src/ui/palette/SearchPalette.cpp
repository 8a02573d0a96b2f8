/*
 * Shows the palette as an overlay covering its host and takes it from typing to opening a record.
 * Each edit restarts a single-shot timer; its timeout sets m_query, and rebuild replaces m_items,
 * m_rows and the scroll area's content together. Row i always stands for m_items[i], which
 * highlight, choose and the row signals rely on. The input keeps the focus while an event filter
 * hands its navigation keys to handleKey. Choosing closes the palette first and then runs a
 * command or calls openPaletteItem.
 */
#include "ui/palette/SearchPalette.h"

#include "core/runtime/Notifier.h"
#include "core/state/Store.h"
#include "ui/Plural.h"
#include "ui/Theme.h"
#include "ui/ThemedIconEngine.h"
#include "ui/palette/PaletteRow.h"
#include "ui/palette/PaletteSelection.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace brindlet {

namespace {

// The groups in the order they are shown.
constexpr std::array kGroups {
    PaletteItemType::Command,
    PaletteItemType::Collection,
    PaletteItemType::Request,
    PaletteItemType::Folder,
    PaletteItemType::History,
    PaletteItemType::Environment,
};

// Uses SearchPalette::tr because a free function has no tr of its own; this puts the headings in
// the same translation context as the rest of the palette.
QString groupHeading(PaletteItemType type)
{
    switch (type) {
    case PaletteItemType::Collection:
        return SearchPalette::tr("Collections");
    case PaletteItemType::Request:
        return SearchPalette::tr("Requests");
    case PaletteItemType::Folder:
        return SearchPalette::tr("Folders");
    case PaletteItemType::History:
        return SearchPalette::tr("History");
    case PaletteItemType::Environment:
        return SearchPalette::tr("Environments");
    case PaletteItemType::Command:
        return SearchPalette::tr("Commands");
    }
    return {};
}

// Serves searchPalette as its TimeFormatter: takes milliseconds since the epoch and gives local
// time in the default locale's short format.
std::string localTime(std::int64_t epochMs)
{
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(epochMs).toLocalTime();
    return QLocale().toString(time, QLocale::ShortFormat).toStdString();
}

QLabel* keycap(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("role", "keycap");
    return label;
}

QLabel* hint(const QString& text)
{
    auto* label = new QLabel(text);
    label->setProperty("role", "hint");
    return label;
}

} // namespace

SearchPalette::SearchPalette(Store& store, Notifier& notifier, QWidget* host)
    : QWidget(host)
    , m_store(store)
    , m_notifier(notifier)
    , m_host(host)
{
    setObjectName(QStringLiteral("searchPalette"));
    // An explicitly hidden child stays hidden when its parent is shown, so the palette does not
    // appear along with the host.
    hide();
    // The palette is not in a layout of the host, so it watches the host's resize events to keep
    // covering it.
    host->installEventFilter(this);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("searchPalettePanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 10, 16, 10);
    inputRow->setSpacing(10);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(QStringLiteral("search"), IconTone::Secondary).pixmap(18, 18));
    inputRow->addWidget(icon);
    m_input = new QLineEdit;
    m_input->setObjectName(QStringLiteral("paletteInput"));
    m_input->setPlaceholderText(tr("Search commands, collections, requests, history, environments..."));
    m_input->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    // Lets eventFilter see the arrow, Enter and Escape keys before the line edit handles them.
    m_input->installEventFilter(this);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(keycap(tr("ESC to close")));
    layout->addLayout(inputRow);

    auto* divider = new QWidget;
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    layout->addWidget(divider);

    m_body = new QScrollArea;
    m_body->setObjectName(QStringLiteral("paletteBody"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setMaximumHeight(kMaxBodyHeight);
    layout->addWidget(m_body);
    layout->addWidget(buildFooter());

    m_delay = new QTimer(this);
    m_delay->setSingleShot(true);
    m_delay->setInterval(kQueryDelayMs);
    // Starting a running timer restarts it, so a search runs only once typing has paused for
    // kQueryDelayMs, not for each letter.
    connect(m_input, &QLineEdit::textChanged, m_delay, qOverload<>(&QTimer::start));
    connect(m_delay, &QTimer::timeout, this, [this] { setQuery(m_input->text()); });
}

// Also creates m_count, which rebuild writes to, so the footer has to exist before the palette is
// first opened.
QWidget* SearchPalette::buildFooter()
{
    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("paletteFooter"));
    footer->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(6);
    layout->addWidget(keycap(QStringLiteral("↑")));
    layout->addWidget(keycap(QStringLiteral("↓")));
    layout->addWidget(hint(tr("to navigate")));
    layout->addSpacing(12);
    layout->addWidget(keycap(tr("Enter")));
    layout->addWidget(hint(tr("to select")));
    layout->addStretch();
    m_count = hint(QString());
    m_count->setObjectName(QStringLiteral("paletteCount"));
    layout->addWidget(m_count);
    return footer;
}

void SearchPalette::toggle()
{
    if (isOpen())
        dismiss();
    else
        open();
}

// Starts afresh each time: no query, and the recent items as they are now. The geometry is set
// before rebuild, which centres the panel using the palette's own width and height.
void SearchPalette::open()
{
    m_delay->stop();
    {
        // Without the blocker, clearing leftover text would emit textChanged, start the timer and
        // rebuild the list a second time shortly after opening.
        const QSignalBlocker quiet(m_input);
        m_input->clear();
    }
    m_query.clear();
    setGeometry(m_host->rect());
    rebuild();
    show();
    raise();
    m_input->setFocus();
}

void SearchPalette::dismiss()
{
    // A search still waiting would otherwise rebuild the list behind a closed palette.
    m_delay->stop();
    hide();
    if (m_host->isVisible())
        m_host->setFocus();
}

void SearchPalette::setQuery(const QString& query)
{
    m_query = query;
    rebuild();
}

// Builds a whole new content widget for m_query: the recent items when it is blank, otherwise the
// matches under their group headings. It refills m_items and m_rows in the same order and
// highlights the first row, so a new search never keeps an old position.
void SearchPalette::rebuild()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paletteContent"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 6, 0, 6);
    layout->setSpacing(0);
    // The old rows are deleted when setWidget replaces the content below, so their pointers are
    // dropped first.
    m_rows.clear();
    const QString term = m_query.trimmed();
    const State& state = m_store.state();
    if (term.isEmpty()) {
        m_items = recentPaletteItems(state);
        if (m_items.empty()) {
            layout->addWidget(emptyNotice(tr("Start typing to search..."),
                tr("Search across collections, requests, history, and more"), true));
        } else {
            auto* heading = new QLabel(tr("Recent").toUpper());
            heading->setProperty("role", "groupHeading");
            layout->addWidget(heading);
            for (const PaletteItem& item : m_items)
                addRow(layout, item, QString());
        }
    } else {
        // Asked for again on each search, as the commands depend on the current environments and
        // collections. The list is kept because choose finds the function to run in it by id.
        // Command rows come on top of the limit in searchPalette.
        m_commands = m_commandSource ? m_commandSource() : std::vector<PaletteCommand> {};
        std::vector<PaletteItem> found = matchPaletteCommands(m_commands, term);
        for (PaletteItem& item : searchPalette(state, m_query.toStdString(), localTime))
            found.push_back(std::move(item));
        // Rows are counted in the order they are shown: group after group.
        m_items.clear();
        // One pass per group keeps the search order inside each: collection A, request R,
        // collection B becomes A, B, R. A type absent from kGroups would be dropped here, so a new
        // one has to be added there.
        for (const PaletteItemType type : kGroups) {
            for (const PaletteItem& item : found) {
                if (item.type == type)
                    m_items.push_back(item);
            }
        }
        if (m_items.empty())
            layout->addWidget(emptyNotice(tr("No results for \"%1\"").arg(m_query), QString(), false));
        for (const PaletteItemType type : kGroups)
            addGroup(layout, groupHeading(type), type);
    }
    layout->addStretch();
    // The scroll area takes ownership of the new content and deletes the previous one together
    // with its rows.
    m_body->setWidget(content);
    // The body is as tall as its rows, up to its limit.
    m_body->setFixedHeight(std::min(kMaxBodyHeight, content->sizeHint().height()));
    m_count->setText(counted(qint64(m_items.size()), tr("%1 result"), tr("%1 results")));
    // The old index belongs to rows that are gone. Were it left at 0, highlight(0) would see no
    // change and the new first row would stay unmarked.
    m_highlight = -1;
    highlight(0);
    m_panel->adjustSize();
    // Centred across, an eighth of the way down but at least 24 pixels: a height of 800 gives 100,
    // a height of 160 would give 20 and is raised to 24.
    m_panel->move((width() - m_panel->width()) / 2, std::max(24, height() / 8));
}

void SearchPalette::addGroup(QVBoxLayout* layout, const QString& heading, PaletteItemType type)
{
    // The heading is added only when the first item of this type turns up, so empty groups leave
    // no trace.
    bool headed = false;
    const QString marked = m_query.trimmed();
    for (const PaletteItem& item : m_items) {
        if (item.type != type)
            continue;
        if (!headed) {
            auto* title = new QLabel(heading.toUpper());
            title->setProperty("role", "groupHeading");
            layout->addWidget(title);
            headed = true;
        }
        addRow(layout, item, marked);
    }
}

void SearchPalette::addRow(QVBoxLayout* layout, const PaletteItem& item, const QString& marked)
{
    auto* row = new PaletteRow(item, marked);
    // The row's position is taken before it is appended and captured by value in both connections.
    // It is also its index in m_items only as long as rows are added in that list's order.
    const int index = int(m_rows.size());
    connect(row, &PaletteRow::hovered, this, [this, index] { highlight(index); });
    connect(row, &PaletteRow::chosen, this, [this, index] { choose(index); });
    m_rows.push_back(row);
    layout->addWidget(row);
}

QWidget* SearchPalette::emptyNotice(const QString& heading, const QString& text, bool icon)
{
    auto* notice = new QWidget;
    notice->setObjectName(QStringLiteral("paletteEmpty"));
    auto* layout = new QVBoxLayout(notice);
    layout->setContentsMargins(16, 28, 16, 28);
    layout->setSpacing(6);
    if (icon) {
        auto* clock = new QLabel;
        clock->setPixmap(ThemedIconEngine::icon(QStringLiteral("history"), IconTone::Neutral).pixmap(32, 32));
        layout->addWidget(clock, 0, Qt::AlignHCenter);
    }
    auto* title = new QLabel(heading);
    title->setObjectName(QStringLiteral("paletteEmptyHeading"));
    // The heading can contain the typed query; with automatic format detection, something like <b>
    // in it could be read as markup.
    title->setTextFormat(Qt::PlainText);
    title->setProperty("role", "secondary");
    layout->addWidget(title, 0, Qt::AlignHCenter);
    if (!text.isEmpty())
        layout->addWidget(hint(text), 0, Qt::AlignHCenter);
    return notice;
}

// Accepts any index and clamps it to the rows, so Down on the last row and Up on the first stay
// where they are instead of wrapping. With no rows the highlight rests at 0, which choose rejects.
void SearchPalette::highlight(int row)
{
    if (m_rows.empty()) {
        m_highlight = 0;
        return;
    }
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    if (row == m_highlight)
        return;
    if (m_highlight >= 0 && m_highlight < int(m_rows.size()))
        m_rows[std::size_t(m_highlight)]->setHighlighted(false);
    m_highlight = row;
    m_rows[std::size_t(row)]->setHighlighted(true);
    // Scrolls only as far as needed, which keeps the highlighted row in view when the keys move
    // past the edge.
    m_body->ensureWidgetVisible(m_rows[std::size_t(row)], 0, 0);
}

void SearchPalette::choose(int row)
{
    // Also covers Enter on an empty result, where m_highlight is 0 and there is no item 0.
    if (row < 0 || row >= int(m_items.size()))
        return;
    // A copy, because a rebuild while the item is being opened or the command runs would replace
    // m_items.
    const PaletteItem item = m_items[std::size_t(row)];
    // Closing comes first because it gives the focus to the host; done afterwards, it would take
    // the focus from whatever the command opened.
    dismiss();
    if (item.type == PaletteItemType::Command) {
        const auto command = std::find_if(m_commands.begin(), m_commands.end(),
            [&item](const PaletteCommand& c) { return c.id == item.id; });
        // A command may search again, which replaces the list it comes from.
        if (const auto run = command != m_commands.end() ? command->run : nullptr)
            run();
        return;
    }
    // The list can be older than the store, so a record may have been deleted since it was built.
    if (!openPaletteItem(m_store, item))
        m_notifier.notify({ NoticeKind::Warning,
            tr("\"%1\" no longer exists").arg(QString::fromStdString(item.name)).toStdString() });
}

bool SearchPalette::handleKey(int key)
{
    switch (key) {
    case Qt::Key_Down:
        highlight(m_highlight + 1);
        return true;
    case Qt::Key_Up:
        highlight(m_highlight - 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A query still waiting out its delay is searched now, so Enter acts on what was typed.
        if (m_delay->isActive()) {
            m_delay->stop();
            // This rebuilds the list and moves the highlight to the first row, so the choice below
            // is the first result of the full text.
            setQuery(m_input->text());
        }
        choose(m_highlight);
        return true;
    case Qt::Key_Escape:
        dismiss();
        return true;
    default:
        return false;
    }
}

bool SearchPalette::eventFilter(QObject* watched, QEvent* event)
{
    // Only the overlay's size and the panel's place change here; the rows stay. A closed palette
    // needs nothing, as open() sets the geometry itself.
    if (watched == m_host && event->type() == QEvent::Resize && isOpen()) {
        setGeometry(m_host->rect());
        m_panel->move((width() - m_panel->width()) / 2, std::max(24, height() / 8));
    }
    if (watched == m_input
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is let through because the keypad's Enter carries it, as do the
        // arrow keys on macOS. With Shift, Ctrl or Alt held, a key is left to the line edit.
        const bool ours = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (!ours)
            return QWidget::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Keep window shortcuts (Escape cancels a send) from taking the palette's keys.
            const int code = key->key();
            if (code == Qt::Key_Escape || code == Qt::Key_Up || code == Qt::Key_Down || code == Qt::Key_Return
                || code == Qt::Key_Enter) {
                // Accepting the override makes Qt deliver the key as an ordinary KeyPress, which
                // then comes back through this filter and reaches handleKey.
                event->accept();
                return true;
            }
            return false;
        }
        // Keys that handleKey turns down go on to the line edit as normal typing.
        if (handleKey(key->key()))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::instance().colors().scrim);
}

void SearchPalette::mousePressEvent(QMouseEvent* event)
{
    // Accepted wherever it lands, so a press is not passed on to the host underneath.
    event->accept();
    // Presses the panel's widgets leave unhandled arrive here too; only one beside it closes.
    if (!m_panel->geometry().contains(event->position().toPoint()))
        dismiss();
}

} // namespace brindlet
