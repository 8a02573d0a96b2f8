/*
 * Provides the widgets and the run states shared by tabs that import from a file, while subclasses
 * do the importing in importFile(), reached by a pick or a drop. A run starts with begin(), may
 * name the format with showDetected(), and finishes through fail(), succeed() or a bare end(). The
 * running flag set on the way decides whether the drop area or a busy indicator shows and whether
 * Close works. A run that never reaches one of the three endings would leave the tab busy.
 */
#include "ui/transfer/FileImportTab.h"

#include "core/formats/ImportFormats.h"
#include "core/state/Logger.h"
#include "ui/AppCore.h"
#include "ui/editor/BinaryDropArea.h"
#include "ui/editor/FormParts.h"
#include "ui/transfer/Alert.h"
#include "ui/transfer/TransferText.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace brindlet {

FileImportTab::FileImportTab(
    AppCore& core, const std::vector<FormatChoice::Option>& formats, Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_texts(std::move(texts))
{
    // Refers to the member, since the parameter was moved from in the initialiser list.
    const QString& prefix = m_texts.objectPrefix;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(12);

    m_error = new Alert(QStringLiteral("error"), prefix + QStringLiteral("Error"), true);
    layout->addWidget(m_error);
    m_success = new Alert(QStringLiteral("success"), prefix + QStringLiteral("Success"), false);
    layout->addWidget(m_success);

    auto* formatTitle = new QLabel(tr("Import format"));
    formatTitle->setProperty("role", "fieldLabel");
    layout->addWidget(formatTitle);
    auto* formatRow = new QHBoxLayout;
    m_format = new FormatChoice(formats, prefix + QStringLiteral("Format"));
    formatRow->addWidget(m_format, 1);
    // Created empty and hidden; showDetected() fills it in once a run has recognised a format.
    m_detected = form::tag({}, QStringLiteral("info"));
    m_detected->setObjectName(prefix + QStringLiteral("Detected"));
    m_detected->hide();
    formatRow->addWidget(m_detected, 0, Qt::AlignTop);
    layout->addLayout(formatRow);

    m_drop = new BinaryDropArea;
    m_drop->setObjectName(prefix + QStringLiteral("DropArea"));
    m_drop->setFileFilter(m_texts.fileFilter);
    auto* busy = new QWidget;
    auto* busyLayout = new QVBoxLayout(busy);
    busyLayout->setContentsMargins(16, 24, 16, 24);
    auto* spinner = new QProgressBar;
    // An equal minimum and maximum of 0 makes the bar a busy indicator with no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedHeight(6);
    busyLayout->addWidget(spinner);
    auto* busyText = new QLabel(m_texts.busyText);
    busyText->setObjectName(prefix + QStringLiteral("BusyText"));
    busyText->setAlignment(Qt::AlignCenter);
    busyLayout->addWidget(busyText);
    m_dropStack = new QStackedWidget;
    // The order fixes the page numbers: the drop area is page 0 and the busy page is 1, as
    // updateControls() expects.
    m_dropStack->addWidget(m_drop);
    m_dropStack->addWidget(busy);
    layout->addWidget(card(tr("Import from File"), m_dropStack, prefix + QStringLiteral("FileCard")));
    connect(m_drop, &BinaryDropArea::fileChosen, this, &FileImportTab::importFile);

    // An empty column kept for subclasses, which add their cards through extraCards() so that
    // these land between the file card and the footnote.
    m_cards = form::column(12);
    layout->addLayout(m_cards);

    m_footnote = form::note({}, "hint");
    m_footnote->setObjectName(prefix + QStringLiteral("Footnote"));
    layout->addWidget(m_footnote);
    layout->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(tr("Close"));
    m_close->setObjectName(prefix + QStringLiteral("Close"));
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &FileImportTab::closeRequested);
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    connect(m_format, &FormatChoice::changed, this, &FileImportTab::onFormatChanged);
    // Sets the hint and the footnote for the format checked by default, which sent no signal. It
    // must come last because it uses widgets created above. During construction the virtual
    // updateControls() resolves to this class's version, so an override does not run here.
    onFormatChanged();
}

QWidget* FileImportTab::card(const QString& title, QWidget* content, const QString& objectName)
{
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("role", "card");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "heading");
    layout->addWidget(heading);
    layout->addWidget(content);
    return frame;
}

void FileImportTab::reset()
{
    m_running = false;
    m_error->hide();
    m_success->hide();
    m_detected->hide();
    // The size is passed along because a string view need not end in a null character. If this
    // format is already chosen, no change is signalled.
    m_format->setCurrent(
        QString::fromUtf8(kFormatUnknown.data(), static_cast<qsizetype>(kFormatUnknown.size())));
    // Called directly because the line above reaches updateControls() only when the format really
    // changes, and the cleared running flag must show either way.
    updateControls();
}

QString FileImportTab::errorText() const
{
    // Tests the alert's own hidden state, so a message is still reported while the tab itself is
    // not visible.
    return m_error->isHidden() ? QString() : m_error->text();
}

void FileImportTab::begin()
{
    m_running = true;
    m_error->hide();
    m_success->hide();
    m_detected->hide();
    // Cleared so that a success message cannot name the format detected in an earlier run.
    m_detectedFormat.clear();
    updateControls();
}

void FileImportTab::showDetected(std::string_view format)
{
    m_detectedFormat = QString::fromUtf8(format.data(), static_cast<qsizetype>(format.size()));
    m_detected->setText(tr("Detected: %1").arg(transfer::formatLabel(format)));
    m_detected->show();
}

void FileImportTab::fail(const QString& message, const char* logPrefix)
{
    // Without a prefix the message is only shown, not logged.
    if (logPrefix)
        m_core.logger().error(logPrefix, { message.toStdString() });
    m_error->present(tr("Import Error"), { message });
    end();
}

void FileImportTab::succeed()
{
    QStringList lines;
    if (!m_detectedFormat.isEmpty())
        lines << tr("Format detected: %1").arg(transfer::formatLabel(m_detectedFormat));
    lines << m_texts.successLine;
    m_success->present(tr("Import Successful"), lines);
    // The run ends before the signal goes out, so a receiver that asks running() already gets
    // false.
    end();
    Q_EMIT succeeded();
}

void FileImportTab::end()
{
    m_running = false;
    updateControls();
}

// Derives the controls from the running flag alone, so it can be called at any time. Being
// virtual, it lets a subclass keep its own controls in step with the run.
void FileImportTab::updateControls()
{
    m_dropStack->setCurrentIndex(m_running ? 1 : 0);
    m_drop->setEnabled(!m_running);
    m_close->setEnabled(!m_running);
}

void FileImportTab::onFormatChanged()
{
    const QString format = chosenFormat();
    m_drop->setHint(transfer::dropHint(format));
    m_footnote->setText(transfer::formatFootnote(format));
    // Nothing in this class's own controls depends on the format, but an override of
    // updateControls() gets to hear of the change this way.
    updateControls();
}

} // namespace brindlet
