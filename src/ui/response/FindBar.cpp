/*
 * Finds text in a TextView from a small bar laid over it and steps through the matches. The view
 * holds the match list and the current index; the bar hands them over with setMatches and reads
 * them back for the counter. Typing, opening the bar and replacing the text while it is open run
 * the whole search again, whereas stepping keeps the list and moves the index. Event filters on
 * the view and the field keep the bar in its corner and handle Escape and Enter.
 */
#include "ui/response/FindBar.h"

#include "ui/WidgetParts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace brindlet {

namespace {

constexpr int kMargin = 8;

} // namespace

FindBar::FindBar(TextView* view)
    : QFrame(view)
    , m_view(view)
    , m_field(new QLineEdit(this))
    , m_count(new QLabel(this))
    , m_previous(iconButton(QStringLiteral("arrow-up"), IconTone::Text, tr("Previous Match (Shift+Enter)"),
          QStringLiteral("findPreviousButton")))
    , m_next(iconButton(QStringLiteral("arrow-down"), IconTone::Text, tr("Next Match (Enter)"),
          QStringLiteral("findNextButton")))
{
    setObjectName(QStringLiteral("findBar"));
    setProperty("role", QStringLiteral("findBar"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(4);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(tr("Find"));
    m_field->setClearButtonEnabled(true);
    m_field->setMinimumWidth(160);
    layout->addWidget(m_field, 1);
    m_count->setObjectName(QStringLiteral("findCount"));
    m_count->setProperty("role", QStringLiteral("secondary"));
    // Reserves room for "No results", so the field does not change width as the counter goes from
    // empty to short texts.
    m_count->setMinimumWidth(m_count->fontMetrics().horizontalAdvance(tr("No results")) + 4);
    layout->addWidget(m_count);
    // The buttons were made without naming a parent; adding them to the layout makes the bar their
    // parent.
    layout->addWidget(m_previous);
    layout->addWidget(m_next);
    QToolButton* closeButton = iconButton(
        QStringLiteral("close"), IconTone::Secondary, tr("Close (Esc)"), QStringLiteral("findCloseButton"));
    layout->addWidget(closeButton);
    // An explicit hide keeps the bar closed when its view is shown, and it is what the isHidden
    // tests rely on.
    hide();

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::search);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(m_next, &QToolButton::clicked, this, &FindBar::findNext);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::dismiss);
    connect(view, &TextView::findRequested, this, &FindBar::open);
    // Old matches are offsets into the replaced text, so an open bar must search again. isHidden,
    // unlike isVisible, still counts the bar as open while the view itself is out of sight.
    connect(view, &TextView::textReplaced, this, [this] {
        if (!isHidden())
            search();
    });
    view->installEventFilter(this);
    m_field->installEventFilter(this);
}

void FindBar::open()
{
    show();
    raise();
    // Needed at each opening because resizes of the view are ignored while the bar is hidden.
    place();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    search();
}

void FindBar::dismiss()
{
    hide();
    // No ranges and an index of -1 clear the marks; the typed text stays in the field for the next
    // opening.
    m_view->setMatches({}, -1);
    m_view->setFocus();
}

void FindBar::findNext()
{
    step(+1);
}

void FindBar::findPrevious()
{
    step(-1);
}

QString FindBar::countText() const
{
    return m_count->text();
}

void FindBar::search()
{
    const QString needle = m_field->text();
    std::vector<TextView::Range> matches;
    m_capped = false;
    // An empty needle would be found at the same position again and again, because the search
    // advances by its length.
    if (!needle.isEmpty()) {
        const QString& text = m_view->text();
        // Continues after the end of a match, so matches do not overlap: "aa" in "aaaa" gives 0 to
        // 2 and 2 to 4.
        for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            // Tested only once a further match was found, so exactly kMaxMatches matches do not
            // count as capped.
            if (matches.size() == std::size_t(kMaxMatches)) {
                m_capped = true;
                break;
            }
            matches.push_back({ at, at + needle.size() });
        }
    }
    m_view->setMatches(std::move(matches), 0);
    showCount();
}

void FindBar::step(int by)
{
    const int count = static_cast<int>(m_view->matches().size());
    if (count == 0)
        return;
    // Adding count before the modulo keeps the index from going negative: going back from the
    // first of 5 gives (0 - 1 + 5) % 5 = 4, the last one.
    m_view->setMatches(m_view->matches(), (m_view->currentMatch() + by + count) % count);
    showCount();
}

void FindBar::showCount()
{
    const int count = static_cast<int>(m_view->matches().size());
    const bool any = count > 0;
    m_previous->setEnabled(any);
    m_next->setEnabled(any);
    if (m_field->text().isEmpty())
        m_count->clear();
    else if (!any)
        m_count->setText(tr("No results"));
    else
        m_count->setText(tr("%1 of %2%3")
                             .arg(m_view->currentMatch() + 1)
                             .arg(count)
                             .arg(m_capped ? QStringLiteral("+") : QString()));
}

void FindBar::place()
{
    adjustSize();
    // The viewport's geometry is in the view's coordinates, which are also the bar's since the
    // view is its parent, and it leaves out the scroll bars.
    const QRect area = m_view->viewport()->geometry();
    const int width = std::min(sizeHint().width() + 80, area.width() - 2 * kMargin);
    // The minimum width wins over the margins, so in a very narrow view the bar may reach past
    // them.
    resize(std::max(width, minimumSizeHint().width()), sizeHint().height());
    move(area.right() - this->width() - kMargin, area.top() + kMargin);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the view still handles its own resize.
    if (watched == m_view && event->type() == QEvent::Resize && !isHidden())
        place();
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            dismiss();
            return true;
        }
        // Consumed here, so that Enter only steps and does not also act on the field.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            step(key->modifiers().testFlag(Qt::ShiftModifier) ? -1 : +1);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace brindlet
