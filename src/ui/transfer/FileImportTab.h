#pragma once

#include "ui/transfer/FormatChoice.h"

#include <QWidget>

#include <string_view>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brindlet {

class Alert;
class AppCore;
class BinaryDropArea;

/// What an import tab of the "Import" dialog is made of: the error and success alerts, the
/// format choice with the detected format, the "Import from File" card, room for more cards,
/// the footnote and "Close". Subclasses read the file and add what it holds.
class FileImportTab : public QWidget {
    Q_OBJECT
public:
    /// The pause between a successful import and the dialog closing, so the success shows.
    static constexpr int kCloseDelayMs = 1500;

    /// Imports the file at `path` as the chosen format (what a pick or a drop does).
    virtual void importFile(const QString& path) = 0;
    /// Whether an import is under way; the dialog cannot be closed meanwhile.
    bool running() const { return m_running; }
    /// Back to the state of a first opening.
    virtual void reset();

    QString errorText() const;
    void chooseFormat(const QString& id) { m_format->setCurrent(id); }

Q_SIGNALS:
    void closeRequested();
    /// Something was imported; the dialog closes after `kCloseDelayMs`.
    void succeeded();

protected:
    struct Texts {
        QString objectPrefix; ///< "collection" or "environment": prefixes the widgets' names
        QString fileFilter;
        QString busyText;
        QString successLine;
    };

    FileImportTab(
        AppCore& core, const std::vector<FormatChoice::Option>& formats, Texts texts, QWidget* parent);

    /// Cards added below the file card (the URL card).
    QVBoxLayout* extraCards() const { return m_cards; }
    static QWidget* card(const QString& title, QWidget* content, const QString& objectName);

    /// Marks the import as running and clears the previous outcome.
    void begin();
    void showDetected(std::string_view format);
    /// Shows `message` in the error alert, logs it after `logPrefix` when given, and ends the run.
    void fail(const QString& message, const char* logPrefix = nullptr);
    /// Shows the success alert and starts the close.
    void succeed();
    /// Ends the run without an outcome (a cancelled clash question).
    void end();
    /// The identifier of the chosen format; "unknown" for "Auto-detect".
    QString chosenFormat() const { return m_format->current(); }
    virtual void updateControls();

    AppCore& m_core;

private:
    void onFormatChanged();

    Texts m_texts;
    bool m_running = false;
    QString m_detectedFormat;
    Alert* m_error;
    Alert* m_success;
    FormatChoice* m_format;
    QLabel* m_detected;
    BinaryDropArea* m_drop;
    QStackedWidget* m_dropStack;
    QVBoxLayout* m_cards;
    QLabel* m_footnote;
    QPushButton* m_close;
};

} // namespace brindlet
