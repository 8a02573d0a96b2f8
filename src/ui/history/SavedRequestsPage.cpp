#include "ui/history/SavedRequestsPage.h"

#include "ui/history/SavedRequestsList.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace brindlet {

SavedRequestsPage::SavedRequestsPage(AppCore& core, QWidget* parent)
    : QWidget(parent)
    , m_list(new SavedRequestsList(core))
{
    setObjectName(QStringLiteral("savedRequestsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 10);
    layout->setSpacing(6);
    auto* heading = new QLabel(tr("Saved Requests"));
    heading->setProperty("role", QStringLiteral("title"));
    layout->addWidget(heading);
    auto* text = new QLabel(tr("Browse, search, and manage your saved API requests and favorites."));
    text->setProperty("role", QStringLiteral("secondary"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* separator = new QFrame;
    separator->setObjectName(QStringLiteral("divider"));
    separator->setFrameShape(QFrame::HLine);
    layout->addWidget(separator);
    layout->addWidget(m_list, 1);
}

} // namespace brindlet
