/*
 * Shows a warning box whose switch and visibility both mirror the store's caching setting. Control
 * runs in a circle: the switch dispatches an operation, the store reports the change, and follow()
 * then sets the switch and hides the box. The widget keeps no copy of the setting, and its
 * subscription lasts from the constructor to the destructor.
 */
#include "ui/compare/CachingNotice.h"

#include "core/state/Store.h"
#include "ui/editor/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace brindlet {

CachingNotice::CachingNotice(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_switch(new ToggleSwitch)
{
    setObjectName(QStringLiteral("cachingNotice"));
    setProperty("box", QStringLiteral("warning"));
    // A plain QWidget subclass doesn't paint a style sheet background unless this is set.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 10);
    layout->setSpacing(6);
    auto* heading = new QLabel(tr("Response Body Caching Disabled"));
    heading->setProperty("role", QStringLiteral("boxHeading"));
    layout->addWidget(heading);
    auto* text = new QLabel(
        tr("Response body caching is disabled. Enable it to compare response content from history."));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(tr("Enable Response Caching:"));
    label->setBuddy(m_switch);
    row->addWidget(label);
    m_switch->setObjectName(QStringLiteral("enableCachingSwitch"));
    m_switch->setAccessibleName(label->text());
    row->addWidget(m_switch);
    row->addStretch(1);
    layout->addLayout(row);
    auto* note = new QLabel(
        tr("Note: Response bodies are cached in memory only and will be cleared when the app restarts."));
    note->setProperty("role", QStringLiteral("hint"));
    note->setWordWrap(true);
    layout->addWidget(note);

    // Only switching on is acted upon. The state check stops a second dispatch when follow() moves
    // the switch because caching was enabled elsewhere.
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (on && !m_store.state().responseBodyCache.enabled)
            m_store.dispatch(ops::responseBodyCache::SetEnabled { true });
    });
    m_subscription = store.subscribe([this](const StoreChange& change) {
        if (change.section == Section::ResponseBodyCache)
            follow();
    });
    // Takes over the current setting at once, without waiting for a first change.
    follow();
}

CachingNotice::~CachingNotice()
{
    // The callback captures this widget, so it must be gone from the store before the widget is.
    m_store.unsubscribe(m_subscription);
}

void CachingNotice::follow()
{
    const bool enabled = m_store.state().responseBodyCache.enabled;
    m_switch->setChecked(enabled);
    setVisible(!enabled);
}

} // namespace brindlet
