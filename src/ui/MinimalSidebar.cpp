/*
 * Lays out a title, a search field and a four-entry list from standard Qt widgets, with no signal
 * connected, so it can be built without the stored state or the window's actions.
 */
#include "ui/MinimalSidebar.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace brindlet {

MinimalSidebar::MinimalSidebar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarFallback"));
    setAttribute(Qt::WA_StyledBackground);
    // MainWindow sizes this pane by the real sidebar's rule; the minimum keeps it at 200 when that
    // rule asks for less.
    setMinimumWidth(200);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(10);

    auto* name = new QLabel(QStringLiteral("Brindlet"));
    name->setObjectName(QStringLiteral("fallbackTitle"));
    name->setProperty("role", QStringLiteral("title"));
    layout->addWidget(name);

    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("fallbackSearch"));
    search->setPlaceholderText(tr("Search..."));
    layout->addWidget(search);

    auto* entries = new QListWidget;
    entries->setObjectName(QStringLiteral("fallbackEntries"));
    entries->addItems({ tr("Collections"), tr("Environments"), tr("History"), tr("Documentation") });
    layout->addWidget(entries, 1);
}

} // namespace brindlet
