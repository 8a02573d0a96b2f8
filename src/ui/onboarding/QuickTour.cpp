/*
 * Walks the user through the entries of tourSteps(), one freshly built page at a time. start()
 * shows the dialog and enters step 0; from there the buttons of each page call showStep() for the
 * neighbouring step or hide the dialog and emit completed(). showStep() swaps the page, looks up
 * the control the step names, rings it through the highlight and places the dialog next to it.
 * Placement depends on the dialog's size, so the page has to be in the layout before the dialog is
 * moved.
 */
#include "ui/onboarding/QuickTour.h"

#include "ui/IconLabel.h"
#include "ui/editor/FormParts.h"
#include "ui/onboarding/TourHighlight.h"
#include "ui/onboarding/TourSteps.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace brindlet {

namespace {

constexpr int kWidth = 520;
constexpr int kMargin = 24;
// Between the ring around a control and the tour.
constexpr int kTargetGap = 12;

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
    // The ring belongs to the top-level window, not to the dialog, because it is drawn over the
    // window's controls. Without a parent there is no ring, and m_highlight stays null.
    if (parent != nullptr)
        m_highlight = new TourHighlight(parent->window());
}

// Hiding is the one path shared by the buttons, Escape and closing the window, so the ring is
// taken down here. Leaving it to the button handlers would keep it on the window after Escape.
void QuickTour::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    if (m_highlight)
        m_highlight->clear();
}

// The dialog is shown before the step is built, because standBeside() can measure the window frame
// only while the dialog is visible. Entering step 0 here also drops a page left over from an
// earlier opening.
void QuickTour::start()
{
    show();
    showStep(0);
    raise();
    activateWindow();
}

// The step must be a valid index into tourSteps(); it is not checked here. The buttons keep to
// that range, as the first page has no way back and the last none onwards.
void QuickTour::showStep(int step)
{
    m_step = step;
    // The page may be the sender of the click that got here: it goes once the click is over.
    if (m_page) {
        m_page->hide();
        // Losing its parent also takes the old page out of m_layout, so the dialog is not sized
        // for two pages while the deletion is pending.
        m_page->setParent(nullptr);
        m_page->deleteLater();
    }
    m_page = buildStep(step);
    m_page->setFixedWidth(kWidth - 2 * kMargin);
    m_layout->addWidget(m_page);
    m_layout->activate();
    QWidget* target = findTarget(tourSteps()[std::size_t(step)].targets);
    if (m_highlight) {
        if (target)
            m_highlight->showAround(target);
        else
            m_highlight->clear();
    }
    standBeside(target);
}

// The order of names outranks the order of widgets: a later name is tried only when no widget with
// an earlier one is visible. A widget inside a hidden parent does not count as visible, so a
// control in a collapsed part of the window is passed over.
QWidget* QuickTour::findTarget(const QStringList& names) const
{
    if (parentWidget() == nullptr)
        return nullptr;
    for (const QString& name : names) {
        for (QWidget* found : parentWidget()->window()->findChildren<QWidget*>(name)) {
            if (found->isVisible())
                return found;
        }
    }
    return nullptr;
}

// Works in global coordinates, as move() does for a top-level dialog. For a 200 by 30 control at
// (100, 50), the 16 pixel gap makes `avoid` run from (84, 34) to (315, 95). The place to the right
// then starts at x = 316 and the one below at y = 96. In a 1200 by 800 window at the origin, a
// dialog 520 wide and 600 high fits on the right and goes to (316, 50).
void QuickTour::standBeside(QWidget* target)
{
    if (parentWidget() == nullptr)
        return;
    QWidget* window = parentWidget()->window();
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    // The frame around the dialog, when the window system draws one, is room it takes too.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize();
    const QSize size = this->size() + frame;
    if (target == nullptr) {
        move(bounds.center() - QPoint(size.width(), size.height()) / 2);
        return;
    }
    const int gap = TourHighlight::kGap + kTargetGap;
    const QRect ring(target->mapToGlobal(QPoint(0, 0)), target->size());
    const QRect avoid = ring.adjusted(-gap, -gap, gap, gap);
    // std::clamp needs a lower bound no greater than the upper one. The std::max keeps that true
    // when the dialog is larger than the window: a width of 520 in a window spanning 0 to 499
    // gives the range 0 to 0, so the dialog starts at the left edge.
    const auto clampX = [&](int x) {
        return std::clamp(x, bounds.left(), std::max(bounds.left(), bounds.right() - size.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, bounds.top(), std::max(bounds.top(), bounds.bottom() - size.height()));
    };
    // Right of it, below, left, above: the first place inside the window that leaves it clear.
    const std::array candidates {
        QPoint(avoid.right() + 1, clampY(ring.top())),
        QPoint(clampX(ring.left()), avoid.bottom() + 1),
        QPoint(avoid.left() - size.width(), clampY(ring.top())),
        QPoint(clampX(ring.left()), avoid.top() - size.height()),
    };
    for (const QPoint& at : candidates) {
        const QRect place(at, size);
        if (bounds.contains(place) && !place.intersects(avoid)) {
            move(at);
            return;
        }
    }
    // No room inside the window: beside it below, where the control stays in sight.
    move(clampX(ring.left()), avoid.bottom() + 1);
}

// Returns a page without a parent; showStep() hands it over by adding it to m_layout. The code box
// and the tip are made only when the step has text for them, which is why pages differ in height.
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
    // The step on show counts as done: with five steps the bar starts at 20 and reaches 100 on the
    // last page.
    progress->setValue((index + 1) * 100 / count);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    layout->addWidget(progress);
    layout->addSpacing(8);

    auto* icon = new IconLabel(step.icon, IconTone::Primary, 40);
    icon->setObjectName(QStringLiteral("tourIcon"));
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
    // The details go into a rich text label, so each is escaped first; a "<" or "&" in a step's
    // text would otherwise be read as markup. The description and the code example are set as
    // plain text instead.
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
        QWidget* tip = form::box(QStringLiteral("info"), {}, step.tip, QStringLiteral("tourTip"));
        auto* heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new IconLabel(QStringLiteral("lightbulb"), IconTone::Primary, 16));
        auto* headingText = new QLabel(tr("Tip:"));
        headingText->setProperty("role", "boxHeading");
        heading->addWidget(headingText);
        heading->addStretch();
        // Index 0 puts the heading ahead of what form::box() laid out. The cast is unchecked and
        // relies on that box having a QVBoxLayout.
        static_cast<QVBoxLayout*>(tip->layout())->insertLayout(0, heading);
        layout->addWidget(tip);
    }

    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    auto* back = new QPushButton(index == 0 ? tr("Skip Tour") : tr("Previous"));
    back->setObjectName(QStringLiteral("tourBackButton"));
    buttons->addWidget(back);
    buttons->addStretch();
    auto* next = new QPushButton(last ? tr("Get Started") : tr("Next"));
    next->setIcon(ThemedIconEngine::icon(
        last ? QStringLiteral("check") : QStringLiteral("arrow-right"), IconTone::OnPrimary));
    // The arrow points onwards after the text.
    next->setLayoutDirection(Qt::RightToLeft);
    next->setObjectName(QStringLiteral("tourNextButton"));
    next->setProperty("role", "primary");
    next->setDefault(true);
    buttons->addWidget(next);
    layout->addLayout(buttons);

    // The handlers capture the page's own index, not m_step, so each page's buttons lead to its
    // own neighbours. Skipping on the first page and finishing on the last both emit completed(),
    // and a receiver can't tell them apart.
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
