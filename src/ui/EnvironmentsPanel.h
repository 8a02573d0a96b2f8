#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace brindlet {

class AppCore;
class EmptyState;
struct Environment;
class EnvironmentActions;
class EnvironmentCard;
class VariableFilterModel;
class VariableTableModel;

/// The sidebar's environments panel: the "Environments" tab lists the environments as cards to
/// activate, edit and delete; the "Variables" tab shows the active environment's variables in a
/// table, with .env import and export. Both follow the sidebar's search. It keeps only view
/// state; everything else is read from and sent to the store.
class EnvironmentsPanel final : public QWidget {
    Q_OBJECT
public:
    enum Tab { EnvironmentsTab, VariablesTab };

    explicit EnvironmentsPanel(AppCore& core, QWidget* parent = nullptr);
    ~EnvironmentsPanel() override;

    void setSearchText(const QString& text);
    void setCurrentTab(Tab tab);
    Tab currentTab() const;

    /// Opens "Create New Environment" (the sidebar's add, empty-state and welcome buttons).
    static void openCreateEnvironmentDialog(AppCore& core, QWidget* parent);

    EnvironmentActions& actions() const { return *m_actions; }
    /// The cards on show, in list order.
    std::vector<EnvironmentCard*> visibleCards() const;
    QTableView* variableTable() const { return m_table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEnvironmentsPage();
    QWidget* buildVariablesPage();
    void refresh();
    void updateCards();
    void updateListEmptyState();
    void updateVariables();
    void placeRowButtons();
    QWidget* rowButtons(const QString& name);
    void fitNameColumn();
    bool passesFilter(const Environment& environment) const;

    AppCore& m_core;
    EnvironmentActions* m_actions;
    VariableTableModel* m_model;
    VariableFilterModel* m_filter;
    QString m_term;
    std::uint64_t m_subscription = 0;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_countLabel = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QVBoxLayout* m_cardLayout = nullptr;
    std::vector<EnvironmentCard*> m_cards;
    EmptyState* m_listEmpty = nullptr;

    QStackedWidget* m_variablesStack = nullptr;
    EmptyState* m_noActive = nullptr;
    QLabel* m_variablesTitle = nullptr;
    QStackedWidget* m_tableStack = nullptr;
    QTableView* m_table = nullptr;
    EmptyState* m_noMatch = nullptr;
};

} // namespace brindlet
