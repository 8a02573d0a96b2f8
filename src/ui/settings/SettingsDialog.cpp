/*
 * Puts the five settings pages into tabs above a footer with a close button. The dialog holds no
 * settings and passes no data between pages; each page gets the store, the core or the notifier
 * and works on it directly. Since the pages keep references to these, the core must outlive the
 * dialog.
 */
#include "ui/settings/SettingsDialog.h"

#include "ui/AppCore.h"
#include "ui/WidgetParts.h"
#include "ui/settings/AboutPage.h"
#include "ui/settings/AppearancePage.h"
#include "ui/settings/DataPage.h"
#include "ui/settings/GeneralPage.h"
#include "ui/settings/StoragePage.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brindlet {

// The tab widget is created without a parent. Adding it to the dialog's layout below makes the
// dialog its owner.
SettingsDialog::SettingsDialog(AppCore& core, QWidget* parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setWindowTitle(tr("Settings"));
    setModal(true);
    // Its natural size, held inside the window it opens over.
    resize(parent ? QSize(600, 640).boundedTo(parent->window()->size()) : QSize(600, 640));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 16);
    layout->setSpacing(12);

    m_tabs->setObjectName(QStringLiteral("settingsTabs"));
    m_tabs->setDocumentMode(true);
    // Each page scrolls, so the dialog fits a short window.
    m_tabs->addTab(scrolledPage(new AppearancePage(core.store())), tr("Appearance"));
    m_tabs->addTab(scrolledPage(new GeneralPage(core.store())), tr("General"));
    m_tabs->addTab(scrolledPage(new StoragePage(core)), tr("Storage"));
    m_tabs->addTab(scrolledPage(new DataPage(core)), tr("Data"));
    m_tabs->addTab(scrolledPage(new AboutPage(core.notifier())), tr("About"));
    layout->addWidget(m_tabs, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 0, 20, 0);
    footer->addStretch();
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(QStringLiteral("settingsCloseButton"));
    // Return triggers this button from a text field too, unless another push button has the focus.
    close->setDefault(true);
    // Accepting just ends the dialog here: the pages have already dispatched their changes, so
    // there is nothing to collect or undo.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    footer->addWidget(close);
    layout->addLayout(footer);
}

} // namespace brindlet
