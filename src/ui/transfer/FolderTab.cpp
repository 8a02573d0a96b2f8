/*
 * Lays out a tab with an information box, one large button, a hint and Close. It does no folder
 * work and keeps no state: the wording comes from the owner, and the two buttons only pass their
 * clicks on as signals for the owner to act on.
 */
#include "ui/transfer/FolderTab.h"

#include "ui/ThemedIconEngine.h"
#include "ui/editor/FormParts.h"
#include "ui/transfer/Alert.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

// The texts are used only while the widgets are built and are not stored, so a temporary can be
// passed in.
FolderTab::FolderTab(const Texts& texts, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(14);
    auto* info = new Alert(QStringLiteral("info"), texts.objectPrefix + QStringLiteral("Info"), false);
    info->present(texts.title, { texts.text });
    // The points are added to the alert's body one by one as separate notes, below the text
    // presented above. An empty list simply adds none.
    for (const QString& point : texts.points)
        info->body()->addWidget(form::note(QStringLiteral("•  ") + point, nullptr));
    layout->addWidget(info);

    auto* action = new QPushButton(
        ThemedIconEngine::icon(QStringLiteral("folder"), IconTone::OnPrimary), texts.action);
    action->setObjectName(texts.objectPrefix + QStringLiteral("Button"));
    action->setProperty("role", "primary");
    action->setProperty("size", "large");
    // Keeps Enter in the surrounding dialog from pressing this button and starting the folder
    // action.
    action->setAutoDefault(false);
    action->setMinimumHeight(44);
    // Signal to signal: what the action means is left to whoever created the tab.
    connect(action, &QPushButton::clicked, this, &FolderTab::actionRequested);
    layout->addWidget(action);
    auto* hint = form::note(texts.hint, "hint");
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(tr("Close"));
    close->setObjectName(texts.objectPrefix + QStringLiteral("Close"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &FolderTab::closeRequested);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

} // namespace brindlet
