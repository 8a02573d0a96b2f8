/*
 * Builds a fixed column of icon, title, version, description and button once in the constructor.
 * After that it reacts to the documentation button alone, and the notifier hears from it when
 * opening the documentation fails.
 */
#include "ui/settings/AboutPage.h"

#include "core/runtime/Notifier.h"
#include "ui/Documentation.h"
#include "ui/editor/FormParts.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

AboutPage::AboutPage(Notifier& notifier, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aboutPage"));
    auto* layout = form::column(10);
    layout->setContentsMargins(24, 32, 24, 24);
    setLayout(layout);
    // Paired with the stretch after the button, this shares out the spare height so the column
    // stays vertically centred.
    layout->addStretch();
    auto* icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/icons/brindlet.svg")).pixmap(64, 64));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(tr("Brindlet"));
    title->setProperty("role", "title");
    layout->addWidget(title, 0, Qt::AlignHCenter);
    // BRINDLET_VERSION has to expand to a string literal, because QStringLiteral builds its data
    // at compile time.
    auto* version = new QLabel(tr("Version %1").arg(QStringLiteral(BRINDLET_VERSION)));
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setProperty("role", "secondary");
    layout->addWidget(version, 0, Qt::AlignHCenter);
    auto* text = new QLabel(tr("A lightweight, developer-friendly API client"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(8);
    auto* documentation = new QPushButton(tr("Documentation"));
    documentation->setObjectName(QStringLiteral("documentationButton"));
    layout->addWidget(documentation, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The lambda holds the notifier by reference, so the notifier must outlive the page. With the
    // page as context object the connection ends when the page is destroyed.
    connect(documentation, &QPushButton::clicked, this, [&notifier] {
        if (!openDocumentation())
            notifier.notify({ NoticeKind::Error, tr("Could not open the documentation").toStdString() });
    });
}

} // namespace brindlet
