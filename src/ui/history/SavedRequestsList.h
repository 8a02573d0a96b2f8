#pragma once

#include "ui/history/SavedRequestRules.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace brindlet {

class AppCore;
class FlowLayout;

/// The saved requests as cards, with search, a favourites switch, tag filters and sorting;
/// "Load" puts one into the editor.
class SavedRequestsList final : public QWidget {
    Q_OBJECT
public:
    explicit SavedRequestsList(AppCore& core, QWidget* parent = nullptr);
    ~SavedRequestsList() override;

    void setSort(SavedRequestSort sort);
    void setTag(const std::string& tag);
    void setFavoritesOnly(bool on);
    /// Marks the request used, merges it into the draft and tells the host.
    void load(const QString& id);
    /// Asks, then deletes.
    void remove(const QString& id);

Q_SIGNALS:
    /// A saved request went into the editor.
    void loaded();

private:
    QWidget* buildHeader();
    QWidget* buildCard(const SavedRequest& saved);
    /// "Load", the star and the delete button of a card.
    QHBoxLayout* buildCardActions(const SavedRequest& saved);
    void rebuild();
    void rebuildFilterButtons();
    const SavedRequest* find(const QString& id) const;

    AppCore& m_core;
    std::uint64_t m_subscription = 0;
    SavedRequestFilter m_filter;
    SavedRequestSort m_sort = SavedRequestSort::LastUsed;

    QLabel* m_title = nullptr;
    QToolButton* m_sortButton = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_filterButtons = nullptr;
    FlowLayout* m_filterFlow = nullptr;
    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_cards = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace brindlet
