/*
 * Declares the sidebar widget that keeps the history's view state: the search term, the selected
 * ids and whether selection mode is on. Entries are addressed by string id throughout, so the
 * public row methods and `onAction` need no row widget or entry pointer from their caller.
 * `onAction` takes the same action and id pair that a `HistoryRow` emits.
 */
#pragma once

#include "ui/history/HistoryRules.h"

#include <QSet>
#include <QTimer>
#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

class AppCore;
class EmptyState;
class HistoryListModel;
class SendController;
// A scoped enum without a stated base has `int` underneath, so this declaration is enough for
// `onAction` to take one by value. Giving the definition in HistoryRow.h another base would
// require the same change here.
enum class HistoryAction;

/// The history sidebar panel: the recorded sends with tabs, filters, sorting, selection and
/// the actions that put a past request back into the editor or send it again.
class HistoryPanel final : public QWidget {
    Q_OBJECT
public:
    HistoryPanel(AppCore& core, SendController& sends, QWidget* parent = nullptr);
    ~HistoryPanel() override;

    /// The sidebar's search term.
    void setSearchText(const QString& text);

    HistoryListModel* model() const { return m_model; }
    bool selectionMode() const { return m_selectionMode; }
    // The reference is to the live set, so copy it before a call that may change the selection.
    const QSet<QString>& selectedIds() const { return m_selected; }

    /// The row actions, callable by id.
    void useEntry(const QString& id);
    void replayEntry(const QString& id);
    void openDetails(const QString& id);
    void openNotes(const QString& id);
    void deleteEntry(const QString& id);
    void clearHistory();
    void deleteSelected();

Q_SIGNALS:
    /// "Compare Response": compare this entry's response with another.
    void compareRequested(const QString& entryId);

private:
    QWidget* buildToolbar();
    QWidget* buildFilterBar();
    QWidget* buildSelectionBar();
    QToolButton* toolButton(const QString& icon, const QString& toolTip, const QString& objectName);
    void onAction(HistoryAction action, const QString& id);
    void setSelectionMode(bool on);
    void leaveSelection();
    void applyFilter();
    void updateTagChoices();
    void rebuildRows();
    void updateChrome();
    const HistoryEntry* entry(const QString& id) const;

    // Both are held by reference, so they must outlive the panel.
    AppCore& m_core;
    SendController& m_sends;
    HistoryListModel* m_model;
    std::uint64_t m_subscription = 0;
    QString m_search;
    bool m_selectionMode = false;
    QSet<QString> m_selected;
    // Held by value, so it is destroyed with the panel's other members, before the QWidget base,
    // and cannot fire afterwards.
    QTimer m_clock;

    QTabBar* m_tabs = nullptr;
    QLabel* m_favoriteBadge = nullptr;
    QToolButton* m_selectButton = nullptr;
    QToolButton* m_filterButton = nullptr;
    QToolButton* m_sortButton = nullptr;
    QWidget* m_filterBar = nullptr;
    QComboBox* m_method = nullptr;
    QComboBox* m_status = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QToolButton* m_tagButton = nullptr;
    QWidget* m_selectionBar = nullptr;
    QLabel* m_selectionCount = nullptr;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    EmptyState* m_empty = nullptr;
};

} // namespace brindlet
