#pragma once

#include <QDialog>

#include <optional>

namespace brindlet {

/// What the info dialog shows of a collection, folder or request.
struct ItemInfo {
    QString id;
    QString name;
    QString description;
    /// "collection", "folder" or "request".
    QString kind;
    /// For collections: the number of top-level nodes.
    std::optional<int> items;
};

/// The read-only facts of one item: its name, description and, folded away, id and kind.
class ItemInfoDialog final : public QDialog {
    Q_OBJECT
public:
    explicit ItemInfoDialog(const ItemInfo& info, QWidget* parent = nullptr);
};

} // namespace brindlet
