/*
 * Builds one history row as a snapshot of an entry and turns clicks into requests. The constructor
 * stacks the marks with the actions, the URL and the footer, and of the entry keeps just the id.
 * Buttons, menu items, the check box and a click on the row itself all emit `actionRequested` with
 * that id; the entry is never changed here. A changed entry or selection therefore needs a new
 * row, and the relative time stays as it was for the `nowMs` passed in.
 */
#include "ui/history/HistoryRow.h"

#include "ui/ElidedLabel.h"
#include "ui/ThemedIconEngine.h"
#include "ui/WidgetParts.h"
#include "ui/history/HistoryRules.h"
#include "ui/history/HistoryTags.h"
#include "ui/response/Tag.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

HistoryRow::HistoryRow(
    const HistoryEntry& entry, std::int64_t nowMs, bool selectionMode, bool selected, QWidget* parent)
    : QFrame(parent)
    , m_id(QString::fromStdString(entry.id))
{
    setObjectName(QStringLiteral("historyRow"));
    // Both flags are needed: an id still in the selection must not mark its row once selection
    // mode is off. The value is set once, before the row is shown, so style rules that match the
    // property see it at the first polish.
    setProperty("selected", selectionMode && selected);
    if (selectionMode && selected) {
        // Chosen rows are dimmed under their blue border.
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.6);
        // The row takes ownership of the effect, which covers its child widgets as well.
        setGraphicsEffect(dim);
    }
    setCursor(Qt::PointingHandCursor);
    // Marks and actions, the URL, then time and outcome: three lines, so that a row fits the
    // narrowest sidebar and the URL still gets the whole width.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    top->addWidget(buildMarks(entry, selectionMode, selected));
    top->addStretch(1);
    // In selection mode the per-entry actions are left out, leaving the check box, the star and
    // the row click.
    if (!selectionMode)
        top->addWidget(buildActions(entry));
    // Widgets put in `top` have no parent until this call, which attaches the layout to the row
    // and so hands them over to it.
    layout->addLayout(top);
    auto* url = new ElidedLabel;
    url->setObjectName(QStringLiteral("historyUrl"));
    url->setFullText(QString::fromStdString(entry.request.url));
    layout->addWidget(url);
    layout->addWidget(buildFooter(entry, nowMs));
}

// A release outside the row's rectangle emits nothing, so a press can be cancelled by dragging
// away. `Open` is sent in selection mode too, and the receiver decides what a row click means
// there. A receiver that removes the row in response must defer the deletion, because the base
// handler still runs on this object after the signal.
void HistoryRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT actionRequested(HistoryAction::Open, m_id);
    QFrame::mouseReleaseEvent(event);
}

QWidget* HistoryRow::buildMarks(const HistoryEntry& entry, bool selectionMode, bool selected)
{
    auto* marks = new QWidget;
    auto* layout = new QHBoxLayout(marks);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (selectionMode) {
        auto* check = new QCheckBox;
        check->setObjectName(QStringLiteral("historySelect"));
        check->setChecked(selected);
        // `clicked` fires for user clicks and not for `setChecked`, so restoring the state above
        // can never come back as a toggle request.
        connect(check, &QCheckBox::clicked, this,
            [this] { Q_EMIT actionRequested(HistoryAction::ToggleSelected, m_id); });
        layout->addWidget(check);
    }
    // An entry with no favorite flag counts as not being a favorite.
    const bool favorite = entry.isFavorite.value_or(false);
    auto* star = new QToolButton;
    star->setObjectName(QStringLiteral("historyStar"));
    star->setProperty("role", QStringLiteral("star"));
    star->setIcon(favorite ? ThemedIconEngine::icon(QStringLiteral("star-filled"), IconTone::Warning)
                           : ThemedIconEngine::icon(QStringLiteral("favorites"), IconTone::Neutral));
    star->setToolTip(favorite ? tr("Remove from favorites") : tr("Add to favorites"));
    star->setIconSize({ 14, 14 });
    // The star keeps its icon after a click; the new state appears when a row is built from the
    // updated entry.
    connect(star, &QToolButton::clicked, this,
        [this] { Q_EMIT actionRequested(HistoryAction::ToggleFavorite, m_id); });
    layout->addWidget(star);
    auto* method = new Tag;
    method->setObjectName(QStringLiteral("historyMethod"));
    showMethod(*method, entry.request.method);
    layout->addWidget(method);
    return marks;
}

QWidget* HistoryRow::buildFooter(const HistoryEntry& entry, std::int64_t nowMs)
{
    auto* footer = new QWidget;
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The time gives way first in a narrow sidebar; its tooltip keeps the exact date.
    auto* when = new ElidedLabel;
    when->setObjectName(QStringLiteral("historyTime"));
    when->setProperty("role", QStringLiteral("secondary"));
    when->setFullText(relativeTime(entry.timestamp, nowMs));
    // The date follows the default locale and local time, and is fixed as the tooltip because the
    // label itself holds the relative wording.
    when->setFixedToolTip(
        QLocale().toString(QDateTime::fromMSecsSinceEpoch(entry.timestamp), QLocale::LongFormat));
    // The stretch gives the time all the spare width, which pushes the two tags to the right edge.
    layout->addWidget(when, 1);
    auto* status = new Tag;
    status->setObjectName(QStringLiteral("historyStatus"));
    showStatus(*status, entry.status, tr("Failed"), true);
    layout->addWidget(status);
    auto* duration = new Tag;
    duration->setObjectName(QStringLiteral("historyDuration"));
    showDuration(*duration, entry.duration);
    layout->addWidget(duration);
    return footer;
}

// Builds the two labelled buttons and the overflow menu. The row is the context object of each
// connection, so the handlers go away with it and can use `this` and `m_id` without a check.
QWidget* HistoryRow::buildActions(const HistoryEntry& entry)
{
    auto* actions = new QWidget;
    auto* layout = new QHBoxLayout(actions);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both put the request in the editor; only one sends it, so each says which in words.
    connect(labelledButton(*layout, QStringLiteral("edit"), tr("Open"),
                tr("Open in the editor, without sending"), QStringLiteral("historyUse")),
        &QToolButton::clicked, this, [this] { Q_EMIT actionRequested(HistoryAction::Use, m_id); });
    connect(labelledButton(*layout, QStringLiteral("send"), tr("Send"),
                tr("Open in the editor and send again"), QStringLiteral("historyReplay")),
        &QToolButton::clicked, this, [this] { Q_EMIT actionRequested(HistoryAction::Replay, m_id); });
    QToolButton* more
        = actionButton(*layout, QStringLiteral("more"), tr("More actions"), QStringLiteral("historyMore"));
    // A press opens the menu straight away, so this button needs no click handler of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("historyMenu"));
    // The outer lambda captures by reference, which is fine because it is called only within this
    // function. The inner one outlives it and so copies `action`.
    const auto add = [&](const QString& text, const char* name, HistoryAction action) {
        QAction* item = menu->addAction(text, this, [this, action] { Q_EMIT actionRequested(action, m_id); });
        item->setObjectName(QString::fromLatin1(name));
        return item;
    };
    add(tr("View Details"), "historyDetails", HistoryAction::Details);
    add(tr("Add Notes"), "historyNotes", HistoryAction::Notes);
    // Without a recorded response there is nothing to compare, so the item stays visible but
    // disabled.
    add(tr("Compare Response"), "historyCompare", HistoryAction::Compare)
        ->setEnabled(entry.response.has_value());
    menu->addSeparator();
    QAction* remove = add(tr("Delete"), "historyDelete", HistoryAction::Delete);
    remove->setIcon(ThemedIconEngine::icon(QStringLiteral("trash"), IconTone::Error));
    // `setMenu` does not take ownership; the menu is freed with the button because `more` was
    // passed as its parent.
    more->setMenu(menu);
    return actions;
}

// Adding the button to a layout that already belongs to a widget gives it that widget as parent,
// so callers may use the returned pointer but must not delete it.
QToolButton* HistoryRow::actionButton(
    QHBoxLayout& layout, const QString& icon, const QString& toolTip, const QString& objectName)
{
    QToolButton* button = iconButton(icon, IconTone::Secondary, toolTip, objectName);
    layout.addWidget(button);
    return button;
}

QToolButton* HistoryRow::labelledButton(QHBoxLayout& layout, const QString& icon, const QString& text,
    const QString& toolTip, const QString& objectName)
{
    // Starts from the icon-only button, then adds the text and a style that shows it; setting the
    // text alone would not be enough.
    QToolButton* button = actionButton(layout, icon, toolTip, objectName);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace brindlet
