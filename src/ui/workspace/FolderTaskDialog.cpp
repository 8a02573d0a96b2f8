/*
 * Supplies the frame in which a folder task runs: pages in a stack, one busy flag and a timer that
 * nudges a progress ring. A subclass builds its views, registers them through `addViews` and then
 * switches with `showView`, which also sets the flag and fits the height. `reject` obeys that
 * flag, so a running task holds the dialog open. The free functions at the end build the small
 * widgets that the views are made of.
 */
#include "ui/workspace/FolderTaskDialog.h"

#include "ui/WidgetParts.h"
#include "ui/editor/FormParts.h"
#include "ui/workspace/ProgressRing.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace brindlet {

FolderTaskDialog::FolderTaskDialog(
    AppCore& core, const QString& objectName, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_core(core)
    , m_views(new QStackedWidget)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setModal(true);
    setFixedWidth(600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(m_views);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        // The ring is held by a QPointer, null before the first `startProgress` and after the ring
        // is deleted. The cap wins over the step: from 85 with step 10 and cap 90 the ring moves
        // to 90.
        if (m_ring)
            m_ring->setValue(std::min(m_ring->value() + m_step, m_cap));
    });
}

void FolderTaskDialog::reject()
{
    // Escape, the close box and the Cancel, Done and Close buttons all arrive here, so this one
    // test covers them.
    if (m_busy)
        return;
    m_progressTimer.stop();
    // Resetting before the base call leaves a hidden dialog ready to be shown again from its first
    // view.
    reset();
    QDialog::reject();
}

void FolderTaskDialog::addViews(
    QWidget* idle, QPushButton* primary, const std::vector<QWidget*>& busy, QWidget* success, QWidget* error)
{
    auto* cancel = folder_dialog::button(tr("Cancel"), QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &FolderTaskDialog::reject);
    addView(idle, { cancel, primary });
    for (QWidget* view : busy)
        addView(view);
    auto* done = folder_dialog::button(tr("Done"), QStringLiteral("doneButton"), QStringLiteral("primary"));
    connect(done, &QPushButton::clicked, this, &FolderTaskDialog::reject);
    addView(success, { done });
    auto* close = folder_dialog::button(tr("Close"), QStringLiteral("closeButton"));
    connect(close, &QPushButton::clicked, this, &FolderTaskDialog::reject);
    addView(error, { close });
}

QWidget* FolderTaskDialog::successView(const QString& heading, QVBoxLayout** layout)
{
    auto* view = new QWidget;
    *layout = new QVBoxLayout(view);
    (*layout)->setContentsMargins(0, 8, 0, 0);
    (*layout)->setSpacing(10);
    auto* mark = new QLabel(QStringLiteral("✓"));
    mark->setProperty("role", QStringLiteral("bigMark"));
    mark->setAlignment(Qt::AlignHCenter);
    (*layout)->addWidget(mark);
    auto* title = folder_dialog::text(heading, "heading");
    title->setAlignment(Qt::AlignHCenter);
    (*layout)->addWidget(title);
    return view;
}

QWidget* FolderTaskDialog::errorView(
    const QString& heading, const QString& objectName, std::function<void()> tryAgain)
{
    // `showError` writes to the two members set here, so a subclass must build this view before a
    // failure can be shown.
    m_errorView = form::box(QStringLiteral("error"), heading, {}, objectName);
    m_errorText = folder_dialog::text({}, nullptr, objectName + QStringLiteral("Text"));
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorView->layout()->addWidget(m_errorText);
    auto* again = folder_dialog::button(tr("Try Again"), QStringLiteral("tryAgainButton"));
    connect(again, &QPushButton::clicked, this, std::move(tryAgain));
    m_errorView->layout()->addWidget(again);
    m_errorView->layout()->setAlignment(again, Qt::AlignLeft);
    return m_errorView;
}

void FolderTaskDialog::showError(const std::optional<std::string>& error)
{
    m_errorText->setText(
        error && !error->empty() ? QString::fromStdString(*error) : tr("An unknown error occurred"));
    showView(m_errorView, false);
}

std::string FolderTaskDialog::failureText(const std::exception& failure, const char* fallback)
{
    // Looks at the first character: an empty message starts with its terminating zero and gives
    // the fallback.
    return *failure.what() ? std::string(failure.what()) : std::string(fallback);
}

void FolderTaskDialog::addView(QWidget* view, const std::vector<QPushButton*>& buttons)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // The view scrolls above its buttons when the window under the dialog is short.
    auto* scroll = scrolledPage(view);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must stay the first item of the page, since `fitHeight` and `currentView`
    // fetch it by index 0. Its stretch of 1 gives it the spare height.
    layout->addWidget(scroll, 1);
    if (!buttons.empty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch(1);
        for (QPushButton* button : buttons)
            row->addWidget(button);
        layout->addLayout(row);
    }
    view->setProperty("folderDialogPage", QVariant::fromValue(static_cast<QObject*>(page)));
    m_views->addWidget(page);
}

void FolderTaskDialog::showView(QWidget* view, bool busy)
{
    // Finds the page through the property that `addView` stored on the view, so it works only for
    // views registered that way.
    auto* page = qobject_cast<QWidget*>(view->property("folderDialogPage").value<QObject*>());
    m_views->setCurrentWidget(page);
    // Each view takes its own height, not the tallest one's.
    for (int i = 0; i < m_views->count(); ++i)
        m_views->widget(i)->setSizePolicy(QSizePolicy::Preferred,
            m_views->widget(i) == page ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // Changing a window flag hides the window in Qt, so this happens only when the state really
    // changes, and a dialog that was visible is shown again.
    if (busy != m_busy) {
        m_busy = busy;
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowCloseButtonHint, !busy);
        if (visible)
            show();
    }
    fitHeight(*page);
}

void FolderTaskDialog::fitHeight(QWidget& page)
{
    // The whole view when there is room, else as tall as the window under the dialog (or the
    // screen) and the view scrolls; adjustSize would cap it at a share of the screen instead.
    auto* scroll = qobject_cast<QScrollArea*>(page.layout()->itemAt(0)->widget());
    QWidget* view = scroll->widget();
    layout()->activate();
    // A viewport without a width yet is replaced by the dialog's width less its margins: 600 - 24
    // - 24 = 552.
    const int viewWidth = scroll->viewport()->width() > 0
        ? scroll->viewport()->width()
        : width() - layout()->contentsMargins().left() - layout()->contentsMargins().right();
    // Wrapped labels grow taller as the width shrinks, so the height is asked for at the real
    // width where the view supports it.
    const int viewHeight
        = view->hasHeightForWidth() ? view->heightForWidth(viewWidth) : view->sizeHint().height();
    // What surrounds the view: button row, spacing and margins. With a row of 32 that is 32 + 16 +
    // 20 + 16 = 84, so a view of 500 wants 584, and a parent window 480 high limits the dialog to
    // 480.
    const int chrome = page.sizeHint().height() - scroll->sizeHint().height()
        + layout()->contentsMargins().top() + layout()->contentsMargins().bottom();
    const QWidget* under = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = under ? under->height() : screen()->availableGeometry().height();
    resize(width(), std::min(viewHeight + chrome, room));
}

QWidget* FolderTaskDialog::currentView() const
{
    // Undoes the wrapping done by `addView`: from the page to its scroll area to the view itself.
    QWidget* page = m_views->currentWidget();
    return page ? qobject_cast<QScrollArea*>(page->layout()->itemAt(0)->widget())->widget() : nullptr;
}

void FolderTaskDialog::startProgress(ProgressRing* ring, int start, int step, int intervalMs, int cap)
{
    m_ring = ring;
    ring->setValue(start);
    m_step = step;
    m_cap = cap;
    m_progressTimer.start(intervalMs);
}

void FolderTaskDialog::finishProgress()
{
    // Stopped first: another tick would take the smaller of 100 plus the step and the cap, and
    // pull a ring capped at 90 back to 90.
    m_progressTimer.stop();
    if (m_ring)
        m_ring->setValue(100);
}

namespace folder_dialog {

QLabel* text(const QString& content, const char* role, const QString& objectName)
{
    auto* label = new QLabel(content);
    label->setWordWrap(true);
    // Plain text keeps paths, names and messages from being read as markup.
    label->setTextFormat(Qt::PlainText);
    if (role)
        label->setProperty("role", QString::fromLatin1(role));
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

QPushButton* button(const QString& content, const QString& objectName, const QString& role)
{
    auto* result = new QPushButton(content);
    result->setObjectName(objectName);
    // Buttons in a dialog are auto-default in Qt; without this, Enter could press whichever has
    // the focus, such as Browse, instead of the primary one.
    result->setAutoDefault(false);
    if (!role.isEmpty())
        result->setProperty("role", role);
    result->setDefault(role == QLatin1String("primary"));
    return result;
}

QLabel* treeBlock(const QString& tree, const QString& objectName)
{
    // No word wrap here, unlike `text`: a broken line would spoil the drawn branches.
    auto* label = new QLabel(tree);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("role", QStringLiteral("tree"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QWidget* separator()
{
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    return line;
}

QWidget* countRow(const QString& label, QLabel* value)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text(label));
    value->setProperty("role", QStringLiteral("strong"));
    layout->addWidget(value, 0, Qt::AlignRight);
    return row;
}

QWidget* busyView(ProgressRing* ring, const QString& heading, const QString& line)
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 32, 0, 32);
    layout->setSpacing(12);
    layout->addWidget(ring, 0, Qt::AlignHCenter);
    auto* title = text(heading, "heading");
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto* body = text(line, "secondary");
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addStretch(1);
    return view;
}

// Both out-pointers must be valid, as they are written without a test; through them the caller
// connects the button and sets the path.
QWidget* folderField(
    const QString& placeholder, const QString& fieldName, QPushButton** browse, QLineEdit** field)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *field = new QLineEdit;
    (*field)->setObjectName(fieldName);
    (*field)->setReadOnly(true);
    (*field)->setPlaceholderText(placeholder);
    layout->addWidget(*field, 1);
    *browse = button(FolderTaskDialog::tr("Browse"), QStringLiteral("browseButton"));
    (*browse)->setIcon(QIcon());
    layout->addWidget(*browse);
    return row;
}

} // namespace folder_dialog

} // namespace brindlet
