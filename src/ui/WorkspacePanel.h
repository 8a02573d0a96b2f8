#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace brindlet {

class AppCore;
class ResponseViewer;
class SendController;
class Tag;

/// The main work area: the request editor and the response viewer side by side, one above
/// the other, or as tabs, with the current response of the sends.
class WorkspacePanel final : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Horizontal, Vertical, Tabs };

    /// Takes ownership of `requestEditor`.
    WorkspacePanel(AppCore& core, SendController& sends, QWidget* requestEditor, QWidget* parent = nullptr);
    ~WorkspacePanel() override;

    /// The layout the user picked; side by side shows stacked while the panel is too narrow for it.
    Layout layoutMode() const { return m_layout; }
    /// The layout on screen.
    Layout shownLayout() const { return m_shown; }
    void setLayoutMode(Layout layout);
    /// Moves from the layout on screen to the next: side by side, top/bottom, tabbed, and round again.
    void cycleLayout();
    static QString layoutName(Layout layout);
    static Layout nextLayout(Layout layout);

    /// The request side's width when side by side, and the response's height when top/bottom;
    /// -1 in the other layouts.
    int requestWidth() const;
    int responseHeight() const;

    ResponseViewer* viewer() const { return m_viewer; }
    /// Replaces the content of the "Favorites" tab (an empty list at first); takes ownership.
    void setFavoritesPanel(QWidget* panel);

Q_SIGNALS:
    /// Forwarded from the viewer's "Save" and "Compare".
    void saveRequested();
    void compareRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPane(
        const QString& title, const char* objectName, QWidget* body, QLabel*& heading, QWidget*& headerRow);
    void arrange();
    Layout fittingLayout() const;
    void release(QWidget* widget);
    void applySizes();
    void onSplitterMoved();
    void updateResponseMarkers();
    void updateBusy(bool busy);

    AppCore& m_core;
    SendController& m_sends;
    Layout m_layout = Layout::Horizontal;
    Layout m_shown = Layout::Horizontal;
    // The request's share of the width is kept, not its pixels, so a window made narrower and
    // wide again gets its proportions back.
    double m_requestShare = 0.5;
    int m_responseHeight = -1;
    bool m_sized = false;

    QWidget* m_editor;
    ResponseViewer* m_viewer;
    QWidget* m_favorites;
    QWidget* m_requestPane;
    QWidget* m_responsePane;
    QWidget* m_requestHeader = nullptr;
    QWidget* m_responseHeader = nullptr;
    QLabel* m_requestHeading = nullptr;
    QLabel* m_responseHeading = nullptr;
    QProgressBar* m_busyMarker = nullptr;
    Tag* m_headingTag = nullptr;
    Tag* m_tabTag = nullptr;
    QPushButton* m_layoutButton;
    QWidget* m_arrangement = nullptr;
    QSplitter* m_splitter = nullptr;
    QTabWidget* m_leftTabs = nullptr;
    QTabWidget* m_tabs = nullptr;
};

} // namespace brindlet
