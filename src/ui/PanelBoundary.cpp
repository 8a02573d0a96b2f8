/*
 * Runs a factory, shows what it builds and replaces it with a failure view when it builds nothing.
 * Both constructors and the first show lead to rebuild(), which records the outcome and passes one
 * widget to display(). On failure the fallback factory is tried first, then the built-in error
 * page, whose button calls rebuild() again.
 */
#include "ui/PanelBoundary.h"

#include "ui/EmptyState.h"

#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace brindlet {

namespace {

// Runs a factory and turns any failure into a message; an exception must not leave the
// boundary, since Qt cannot carry it through the event loop.
QWidget* build(const PanelBoundary::Factory& factory, QString& error)
{
    error.clear();
    try {
        if (QWidget* widget = factory())
            return widget;
        error = PanelBoundary::tr("The panel could not be created.");
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error.clear();
    }
    return nullptr;
}

// Empty text gives an empty factory, which makeFailureView takes as no fallback and goes on to the
// error page.
PanelBoundary::Factory textFallback(QString text)
{
    if (text.isEmpty())
        return {};
    return [text = std::move(text)] {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("boundaryFallback"));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setContentsMargins(12, 12, 12, 12);
        return label;
    };
}

} // namespace

PanelBoundary::PanelBoundary(Factory factory, QString fallbackText, Build when, QWidget* parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_fallback(textFallback(std::move(fallbackText)))
{
    // The layout must exist before rebuild(), because display() adds the part to it.
    setUp();
    if (when == Build::Now)
        rebuild();
}

PanelBoundary::PanelBoundary(Factory factory, Factory fallback, QWidget* parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_fallback(std::move(fallback))
{
    setUp();
    rebuild();
}

void PanelBoundary::setUp()
{
    setObjectName(QStringLiteral("panelBoundary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void PanelBoundary::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_built)
        rebuild();
}

void PanelBoundary::rebuild()
{
    // Set before the factory runs and kept after a failure, so showing the boundary again does not
    // retry by itself; that takes a call to rebuild().
    m_built = true;
    QString error;
    QWidget* widget = m_factory ? build(m_factory, error) : nullptr;
    m_hasError = widget == nullptr;
    // Stored before makeFailureView(), since the error page shows this text. It is empty for an
    // exception not derived from std::exception, and the page then uses a general sentence.
    m_errorMessage = error;
    // Holds only the factory's own widget and stays null on failure, even though a fallback is on
    // show.
    m_content = widget;
    if (m_hasError) {
        qCritical().noquote() << "ErrorBoundary caught:"
                              << (error.isEmpty() ? QStringLiteral("unknown failure") : error);
        widget = makeFailureView();
    }
    display(widget);
}

void PanelBoundary::display(QWidget* widget)
{
    if (m_shown) {
        layout()->removeWidget(m_shown);
        m_shown->hide();
        // Deleted later, not here: a click on "Try Again" arrives from a button inside this very
        // widget.
        m_shown->deleteLater();
    }
    m_shown = widget;
    layout()->addWidget(widget);
    // A layout shows what joins a visible parent only on the next turn of the event loop; a
    // part built as it comes into view shows at once, so it can take the focus.
    if (isVisible())
        widget->show();
}

QWidget* PanelBoundary::makeFailureView()
{
    if (m_fallback) {
        QString error;
        if (QWidget* widget = build(m_fallback, error))
            return widget;
        qCritical().noquote() << "ErrorBoundary caught: the fallback failed too:" << error;
    }
    return makeErrorPage();
}

QWidget* PanelBoundary::makeErrorPage()
{
    auto* page = new EmptyState;
    page->setObjectName(QStringLiteral("boundaryError"));
    page->setHeading(tr("Something went wrong"));
    page->setText(m_errorMessage.isEmpty() ? tr("An unexpected error occurred") : m_errorMessage);
    connect(page->setAction(tr("Try Again"), QStringLiteral("boundaryRetry")), &QPushButton::clicked, this,
        &PanelBoundary::rebuild);
    return page;
}

} // namespace brindlet
