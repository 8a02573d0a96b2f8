#pragma once

#include <QWidget>

#include <cstdint>

class QTabWidget;

namespace brindlet {

class AppCore;
class AuthTab;
class BodyTab;
class HeadersTab;
class ParamsTab;
class RequestPreviewDrawer;
class SendController;
class SettingsTab;
class TestsTab;
class UrlBar;

/// The request editor: the URL bar above the tabs Params, Headers, Body, Auth, Settings and
/// Actions. Every edit goes to the draft at once through the store (the URL when committed);
/// changes from elsewhere update the widgets in place, so typing never flickers or jumps.
class RequestEditor final : public QWidget {
    Q_OBJECT
public:
    RequestEditor(AppCore& core, SendController& sends, QWidget* parent = nullptr);
    ~RequestEditor() override;

    /// Commits the typed URL, then sends the draft (the Send button and Enter do this).
    void send();
    /// Commits the typed URL, then saves the draft over its collection item, or asks for the
    /// save dialog with `saveRequested` when it has none.
    void save();
    /// Opens the request preview drawer.
    void showPreview();
    /// Puts the caret in the URL field, as for a new request.
    void focusUrl();

Q_SIGNALS:
    /// The user asked for the "Import Request" paste dialog.
    void importRequested();
    /// The user asked to save a draft that belongs to no collection item.
    void saveRequested();

private:
    /// Whether a refresh applies the body-type rules of the editor to the draft.
    enum class Rules { Apply, Keep };
    void refresh(Rules rules);
    /// A tab page that builds its tab with `make` the first time it is shown, and keeps it in
    /// `tab`: most of the editor's widgets are behind the tabs not on show, and building only
    /// the first one makes the window show sooner.
    template <typename Tab, typename Make> QWidget* pageBuiltWhenShown(Tab*& tab, Make make);

    AppCore& m_core;
    SendController& m_sends;
    UrlBar* m_urlBar;
    QTabWidget* m_tabs;
    ParamsTab* m_params;
    // Null until their page is first shown.
    HeadersTab* m_headers = nullptr;
    BodyTab* m_body = nullptr;
    QWidget* m_bodyPage;
    AuthTab* m_auth = nullptr;
    SettingsTab* m_settings = nullptr;
    TestsTab* m_tests = nullptr;
    RequestPreviewDrawer* m_preview = nullptr;
    std::uint64_t m_subscription = 0;
};

} // namespace brindlet
