/*
 * Supplies the building blocks the settings pages share: headed sections, labelled controls,
 * segment buttons, a scroll area and a bordered group, plus a filter for store changes. The
 * widgets come back without a parent, and the page takes ownership by adding them to its layout. A
 * page calls scrollingContent first and then adds its blocks to the layout it returns.
 */
#include "ui/settings/SettingsParts.h"

#include "ui/editor/FormParts.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace brindlet::settings {

QWidget* section(const QString& heading, const QString& text)
{
    auto* block = new QWidget;
    auto* layout = form::column(2);
    block->setLayout(layout);
    auto* title = new QLabel(heading);
    title->setProperty("role", "heading");
    layout->addWidget(title);
    if (!text.isEmpty())
        layout->addWidget(form::note(text));
    return block;
}

// The control layout must not belong to another widget or layout yet, since addLayout below makes
// it a child of this block.
QWidget* setting(const QString& title, QLayout* control, const QString& help)
{
    auto* block = new QWidget;
    auto* layout = form::column(6);
    block->setLayout(layout);
    auto* label = new QLabel(title);
    label->setProperty("role", "fieldLabel");
    layout->addWidget(label);
    layout->addLayout(control);
    if (!help.isEmpty())
        layout->addWidget(form::note(help, "hint"));
    return block;
}

// Adds one checkable button per choice to the given layout and returns the group, where callers
// find a button by its id. Ids must be distinct and not negative, as Qt keeps -1 for "no button".
// Nothing is checked at first; the caller's refresh does that.
QButtonGroup* segments(QWidget* owner, const QString& objectName,
    std::initializer_list<std::pair<QString, int>> choices, QLayout* into)
{
    // The owner parents the group alone. The buttons belong to the widget whose layout they end up
    // in, because a button group does not own its members.
    auto* group = new QButtonGroup(owner);
    group->setExclusive(true);
    into->setSpacing(0);
    int index = 0;
    for (const auto& [label, id] : choices) {
        auto* button = new QPushButton(label);
        button->setObjectName(objectName + QLatin1Char('_') + QString::number(id));
        button->setCheckable(true);
        button->setProperty("role", "segment");
        // Marks the ends of the row: with three choices the middle one gets no position, and a
        // single choice counts as first.
        if (index == 0)
            button->setProperty("position", "first");
        else if (index + 1 == int(choices.size()))
            button->setProperty("position", "last");
        group->addButton(button, id);
        into->addWidget(button);
        ++index;
    }
    return group;
}

// Installs the page's outer layout, so the page must not have one already. Callers add to the
// returned inner layout, which lies inside the scroll area.
QVBoxLayout* scrollingContent(QWidget* page, const QString& objectName)
{
    auto* outer = form::column(0);
    page->setLayout(outer);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(objectName);
    // Makes the content follow the width of the view, so wrapped texts break to fit. That matters
    // because the horizontal scroll bar is switched off below.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto* inner = new QWidget;
    auto* layout = form::column(18);
    layout->setContentsMargins(20, 16, 20, 16);
    inner->setLayout(layout);
    scroll->setWidget(inner);
    return layout;
}

QWidget* neutralBox(QVBoxLayout** content, int spacing)
{
    auto* box = new QWidget;
    box->setProperty("box", "neutral");
    // Lets a plain widget paint the background that a style sheet gives it.
    box->setAttribute(Qt::WA_StyledBackground);
    *content = form::column(spacing);
    (*content)->setContentsMargins(12, 10, 12, 12);
    box->setLayout(*content);
    return box;
}

// Wraps a refresh so that it runs for changes in one section and ignores the rest. The listener
// owns its copy of the callable, but whatever that captures, such as the page, must live as long
// as the listener can be called.
Store::Listener whenChanged(Section section, std::function<void()> refresh)
{
    return [section, refresh = std::move(refresh)](const StoreChange& change) {
        if (change.section == section)
            refresh();
    };
}

} // namespace brindlet::settings
