#include "ui/collections/FolderPicker.h"

#include <QStandardItemModel>
#include <QTreeView>

namespace brindlet {

FolderPicker::FolderPicker(QWidget* parent)
    : QComboBox(parent)
    , m_model(new QStandardItemModel(this))
    , m_tree(new QTreeView)
{
    m_tree->setHeaderHidden(true);
    m_tree->setItemsExpandable(false);
    m_tree->setExpandsOnDoubleClick(false);
    m_tree->setRootIsDecorated(false);
    m_tree->setIndentation(18);
    setModel(m_model);
    setView(m_tree);
    // The list sets the combo box's current entry at any depth; the tree's current row is the
    // entry that was picked.
    connect(this, &QComboBox::activated, this, [this] {
        const QModelIndex picked = m_tree->currentIndex();
        if (picked.isValid() && (picked.flags() & Qt::ItemIsEnabled) != 0)
            choose(picked);
    });
}

void FolderPicker::showPopup()
{
    setRootModelIndex(QModelIndex());
    m_tree->expandAll();
    if (m_chosen.isValid())
        m_tree->setCurrentIndex(m_chosen);
    QComboBox::showPopup();
}

void FolderPicker::choose(const QModelIndex& index)
{
    m_chosen = index;
    // A combo box shows the entry of its current row under its root; that root is the entry's
    // parent only for as long as it takes to set the row.
    setRootModelIndex(index.parent());
    setCurrentIndex(index.isValid() ? index.row() : -1);
    setRootModelIndex(QModelIndex());
    Q_EMIT chosenChanged();
}

} // namespace brindlet
