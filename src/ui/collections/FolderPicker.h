#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>

class QStandardItemModel;
class QTreeView;

namespace brindlet {

/// A drop-down whose list is a tree, all levels open: a collection's root entry with its
/// folders below. Entries can be disabled (a folder cannot go into itself).
class FolderPicker final : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kFolderIdRole = Qt::UserRole + 1;

    explicit FolderPicker(QWidget* parent = nullptr);

    QStandardItemModel* treeModel() const { return m_model; }
    /// Shows `index` (of `treeModel()`) as the choice.
    void choose(const QModelIndex& index);
    /// The chosen entry; invalid when none.
    QModelIndex chosen() const { return m_chosen; }

    void showPopup() override;

Q_SIGNALS:
    void chosenChanged();

private:
    QStandardItemModel* m_model;
    QTreeView* m_tree;
    QPersistentModelIndex m_chosen;
};

} // namespace brindlet
