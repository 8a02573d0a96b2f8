/*
 * Lays out the facts of one item as labels, with the id, kind and item count in a box that a
 * toggle button opens and closes. Everything is built once in the constructor from the given
 * `ItemInfo`, so later changes to the item do not show. Names and descriptions are user text and
 * are set as plain text, so markup in them appears literally.
 */
#include "ui/collections/ItemInfoDialog.h"

#include "ui/ThemedIconEngine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

// Any kind other than "collection" and "folder" gets the request title. The kinds are compared
// untranslated, so callers must not pass a translated word.
QString titleFor(const QString& kind)
{
    if (kind == QLatin1String("collection"))
        return ItemInfoDialog::tr("Collection Info");
    if (kind == QLatin1String("folder"))
        return ItemInfoDialog::tr("Folder Info");
    return ItemInfoDialog::tr("Request Info");
}

// The value takes all the spare width and can be selected, so an id can be copied by mouse or
// keyboard. `code` only sets the role property for styling.
QWidget* detailLine(const QString& label, const QString& value, bool code)
{
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* title = new QLabel(label);
    title->setProperty("role", QStringLiteral("fieldLabel"));
    layout->addWidget(title);
    auto* text = new QLabel(value);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (code)
        text->setProperty("role", QStringLiteral("code"));
    layout->addWidget(text, 1);
    return line;
}

} // namespace

ItemInfoDialog::ItemInfoDialog(const ItemInfo& info, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("itemInfoDialog"));
    setWindowTitle(titleFor(info.kind));
    setMinimumWidth(440);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);

    auto* name = new QLabel(info.name);
    name->setObjectName(QStringLiteral("infoName"));
    name->setTextFormat(Qt::PlainText);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(name);
    // An empty description gets no label at all, which avoids a blank gap between the name and the
    // details.
    if (!info.description.isEmpty()) {
        auto* description = new QLabel(info.description);
        description->setObjectName(QStringLiteral("infoDescription"));
        description->setTextFormat(Qt::PlainText);
        description->setWordWrap(true);
        description->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(description);
    }

    auto* details = new QWidget;
    details->setObjectName(QStringLiteral("infoDetails"));
    details->setProperty("box", QStringLiteral("neutral"));
    // Lets the style sheet paint the background of this plain `QWidget`.
    details->setAttribute(Qt::WA_StyledBackground);
    auto* detailLayout = new QVBoxLayout(details);
    detailLayout->setContentsMargins(12, 10, 12, 10);
    detailLayout->setSpacing(6);
    detailLayout->addWidget(detailLine(tr("ID: "), info.id, true));
    detailLayout->addWidget(detailLine(tr("Type: "), info.kind, false));
    // An empty collection still shows "Items: 0"; only a missing count drops the line.
    if (info.items)
        detailLayout->addWidget(detailLine(tr("Items: "), QString::number(*info.items), false));
    // Matches the unchecked toggle below. An explicit `hide()` also keeps the box closed when the
    // dialog itself is shown.
    details->hide();

    auto* toggle = new QToolButton;
    toggle->setObjectName(QStringLiteral("infoDetailsToggle"));
    toggle->setProperty("role", QStringLiteral("sectionHeader"));
    toggle->setText(tr("Details"));
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setIcon(ThemedIconEngine::icon(QStringLiteral("chevron-right"), IconTone::Secondary));
    toggle->setIconSize(QSize(14, 14));
    // Visibility and chevron both follow the checked state, so they cannot drift apart. The
    // captured widgets become children of the dialog through the layout and live as long as it
    // does.
    connect(toggle, &QToolButton::toggled, this, [toggle, details](bool open) {
        details->setVisible(open);
        toggle->setIcon(ThemedIconEngine::icon(
            open ? QStringLiteral("chevron-down") : QStringLiteral("chevron-right"), IconTone::Secondary));
    });
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addWidget(details);
    // Absorbs spare height, so the button row stays at the bottom while the box is closed.
    layout->addStretch(1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("infoCloseButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);
    layout->addLayout(row);
}

} // namespace brindlet
