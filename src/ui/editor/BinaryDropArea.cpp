/*
 * Turns a click, a key press or a drop into one fileChosen signal carrying a local path. Clicks
 * and keys go through choose(), which asks the file picker, while a drop takes the path straight
 * from the event. The path isn't kept here, so whoever receives the signal has to store it.
 */
#include "ui/editor/BinaryDropArea.h"

#include "ui/ThemedIconEngine.h"
#include "ui/editor/FilePicker.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>

namespace brindlet {

BinaryDropArea::BinaryDropArea(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("binaryDropArea"));
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    // Keyboard focus, by Tab or by click, is what lets keyPressEvent() receive anything.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(6);
    auto* icon = new QLabel;
    icon->setPixmap(ThemedIconEngine::icon(QStringLiteral("import"), IconTone::Primary).pixmap(36, 36));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(tr("Click or drag file to this area to upload"));
    title->setProperty("role", "heading");
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_hint = new QLabel(tr("Support for a single file upload. The file will be sent as binary data."));
    m_hint->setObjectName(QStringLiteral("dropAreaHint"));
    m_hint->setProperty("role", "secondary");
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
}

void BinaryDropArea::setHint(const QString& hint)
{
    m_hint->setText(hint);
}

void BinaryDropArea::choose()
{
    // An empty optional from the picker emits nothing, so the receiver keeps the file it had.
    if (const std::optional<QString> path = FilePicker::chooseFile(this, tr("Select File"), m_filter))
        Q_EMIT fileChosen(*path);
}

void BinaryDropArea::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    choose();
}

void BinaryDropArea::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        choose();
        return;
    }
    QFrame::keyPressEvent(event);
}

void BinaryDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the later drop only if the drag was accepted here; several files or a web
    // address are left unaccepted.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().size() == 1
        && event->mimeData()->urls().front().isLocalFile())
        event->acceptProposedAction();
}

void BinaryDropArea::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The count is tested first, so front() isn't called on an empty list.
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    Q_EMIT fileChosen(urls.front().toLocalFile());
}

} // namespace brindlet
