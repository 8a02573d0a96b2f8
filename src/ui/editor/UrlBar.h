#pragma once

#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QToolButton;

namespace brindlet {

class AppCore;
class SendController;
class UrlField;
struct State;

/// The line above the tabs: method, URL, environment, import, save, details and Send. Each
/// keystroke in the URL reaches the draft, so a switch of tabs or a crash loses none of it.
class UrlBar final : public QWidget {
    Q_OBJECT
public:
    UrlBar(AppCore& core, SendController& sends, QWidget* parent = nullptr);

    /// Shows the draft, the environments and the busy state; the typed URL is kept while it
    /// still says what the draft's URL and parameter rows say.
    void refresh(const State& state);
    /// Writes the typed URL to the draft, its query to the parameter rows.
    void commitUrl();
    /// Commits the URL, then sends the draft.
    void send();
    /// Commits the URL, then saves over the collection item the draft came from, or asks for
    /// the save dialog when it came from none.
    void save();

    UrlField* urlField() const { return m_url; }

Q_SIGNALS:
    void importRequested();
    void saveRequested();
    void detailsRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    /// Puts the buttons beside the URL when the field keeps a usable width there, else on a
    /// line of their own below it.
    void placeButtons();
    void showEnvironmentName();
    void showBusy(bool busy);
    /// The tab becomes the request a pasted cURL command describes, with a way back.
    void replaceWithCurl(const QString& command);

    AppCore& m_core;
    SendController& m_sends;
    QComboBox* m_method;
    UrlField* m_url;
    QPushButton* m_environment;
    QString m_environmentName;
    QToolButton* m_import;
    QToolButton* m_save;
    QToolButton* m_details;
    QPushButton* m_send;
    QWidget* m_buttons;
    QHBoxLayout* m_firstLine;
    QHBoxLayout* m_secondLine;
};

} // namespace brindlet
