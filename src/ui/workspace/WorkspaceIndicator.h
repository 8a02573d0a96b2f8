#pragma once

#include "core/runtime/Notifier.h"
#include "ui/workspace/WorkspaceChoiceDialog.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cstdint>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace brindlet {

class AppCore;
class ElidedLabel;
class WorkspaceFolderWatcher;
class WorkspaceStatusIcon;

/// The control at the bottom of the sidebar through which the user links a workspace folder,
/// sees whether the program and the folder are in step, syncs, saves, switches autosave and
/// unlinks. It has two forms, a text button for the expanded sidebar and a round button for
/// the collapsed one, both following the linked folder's state and opening the same menu.
/// It lives as long as its expanded form.
class WorkspaceIndicator final : public QObject {
    Q_OBJECT
public:
    /// `dialogParent` owns the dialogs it opens.
    WorkspaceIndicator(AppCore& core, QWidget* dialogParent);
    ~WorkspaceIndicator() override;

    QPushButton* expandedForm() const { return m_expanded; }
    QToolButton* compactForm() const { return m_compact; }

    /// The menu both forms open, for the state as it is now.
    void fillMenu(QMenu& menu);
    /// The text of the compact form's tooltip, three lines when linked.
    QString compactToolTip() const;

    /// "Link to Workspace Folder": asks for a folder and links it.
    void linkFolder();
    /// "Sync from Folder".
    void syncFromFolder();
    /// "Save Changes".
    void saveChanges();
    /// "Unlink Workspace": asks first when changes are unsaved.
    void unlinkWorkspace();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void showMenu(QWidget* anchor, bool toTheRight);
    void toggleAutosave();
    void openFolder();
    void link(const QString& path);
    void askToInitialize(const QString& path);
    void showFolderNotFound();
    void unlinkNow();
    /// Asks which side wins for collections changed both in the folder and here.
    void askAboutConflict();
    void notify(NoticeKind kind, const QString& text);
    WorkspaceChoiceDialog* openChoice(const QString& objectName, const QString& title,
        const QStringList& texts, const std::vector<ChoiceButton>& buttons);

    AppCore& m_core;
    QPointer<QWidget> m_dialogParent;
    QPushButton* m_expanded;
    QPointer<QToolButton> m_compact;
    WorkspaceStatusIcon* m_icon = nullptr;
    WorkspaceStatusIcon* m_compactIcon = nullptr;
    ElidedLabel* m_name = nullptr;
    QLabel* m_unsaved = nullptr;
    QTimer m_clock;
    WorkspaceFolderWatcher* m_watcher = nullptr;
    QStringList m_conflictNames;
    std::uint64_t m_subscription = 0;
};

} // namespace brindlet
