#include "ui/onboarding/QuickTour.h"

#include "ui/editor/FormParts.h"
#include "ui/onboarding/TourSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace brindlet {

namespace {

constexpr int kWidth = 520;
constexpr int kMargin = 24;

} // namespace

QuickTour::QuickTour(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("quickTour"));
    setWindowTitle(tr("Quick Tour"));
    setModal(true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kMargin, 20, kMargin, 20);
    // Steps differ in length: the tour takes the height of the step on show at its fixed width.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void QuickTour::start()
{
    showStep(0);
    show();
    raise();
    activateWindow();
}

void QuickTour::showStep(int step)
{
    m_step = step;
    // The page may be the sender of the click that got here: it goes once the click is over.
    if (m_page) {
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    m_page = buildStep(step);
    m_page->setFixedWidth(kWidth - 2 * kMargin);
    m_layout->addWidget(m_page);
}

QWidget* QuickTour::buildStep(int index)
{
    const std::vector<TourStep>& steps = tourSteps();
    const TourStep& step = steps[std::size_t(index)];
    const int count = int(steps.size());
    const bool last = index + 1 == count;

    auto* page = new QWidget;
    auto* layout = form::column(12);
    page->setLayout(layout);

    auto* progressText = new QLabel(tr("Step %1 of %2").arg(index + 1).arg(count));
    progressText->setObjectName(QStringLiteral("tourProgressText"));
    progressText->setProperty("role", "secondary");
    layout->addWidget(progressText);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("tourProgress"));
    progress->setRange(0, 100);
    progress->setValue((index + 1) * 100 / count);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    layout->addWidget(progress);
    layout->addSpacing(8);

    auto* icon = new QLabel(step.icon);
    icon->setObjectName(QStringLiteral("tourIcon"));
    icon->setStyleSheet(QStringLiteral("font-size: 40px;"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new QLabel(step.title);
    title->setObjectName(QStringLiteral("tourTitle"));
    title->setProperty("role", "title");
    layout->addWidget(title, 0, Qt::AlignHCenter);
    auto* description = form::note(step.description, nullptr);
    description->setAlignment(Qt::AlignHCenter);
    description->setTextFormat(Qt::PlainText);
    layout->addWidget(description);

    QStringList bullets;
    for (const QString& detail : step.details)
        bullets << QStringLiteral("<li>%1</li>").arg(detail.toHtmlEscaped());
    auto* details = new QLabel(
        QStringLiteral("<ul style=\"margin-left: -20px;\">%1</ul>").arg(bullets.join(QString())));
    details->setObjectName(QStringLiteral("tourDetails"));
    details->setTextFormat(Qt::RichText);
    details->setWordWrap(true);
    layout->addWidget(details);

    if (!step.codeExample.isEmpty()) {
        auto* code = new QLabel(step.codeExample);
        code->setObjectName(QStringLiteral("tourCode"));
        code->setTextFormat(Qt::PlainText);
        code->setProperty("role", "mono");
        code->setWordWrap(true);
        auto* frame = new QWidget;
        frame->setProperty("box", "neutral");
        frame->setAttribute(Qt::WA_StyledBackground);
        auto* frameLayout = form::column(0);
        frameLayout->setContentsMargins(12, 10, 12, 10);
        frame->setLayout(frameLayout);
        frameLayout->addWidget(code);
        layout->addWidget(frame);
    }
    if (!step.tip.isEmpty()) {
        QWidget* tip = form::box(
            QStringLiteral("info"), QStringLiteral("💡 ") + tr("Tip:"), step.tip, QStringLiteral("tourTip"));
        layout->addWidget(tip);
    }

    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(index == 0 ? tr("Skip Tour") : tr("Previous"));
    back->setObjectName(QStringLiteral("tourBackButton"));
    buttons->addWidget(back);
    buttons->addStretch();
    auto* next = new QPushButton(
        last ? tr("Get Started") + QStringLiteral(" ✓") : tr("Next") + QStringLiteral(" →"));
    next->setObjectName(QStringLiteral("tourNextButton"));
    next->setProperty("role", "primary");
    next->setDefault(true);
    buttons->addWidget(next);
    layout->addLayout(buttons);

    connect(back, &QPushButton::clicked, this, [this, index] {
        if (index == 0) {
            hide();
            Q_EMIT completed();
        } else {
            showStep(index - 1);
        }
    });
    connect(next, &QPushButton::clicked, this, [this, index, last] {
        if (last) {
            hide();
            Q_EMIT completed();
        } else {
            showStep(index + 1);
        }
    });
    return page;
}

} // namespace brindlet
