#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace brindlet {

class FolderPicker;
struct CollectionState;

/// What the user chose in the Move or Copy dialog.
struct MoveCopyChoice {
    bool copy = false;
    QString targetCollectionId;
    /// None for the collection's top level.
    std::optional<QString> targetFolderId;
};

/// Moves or copies a folder or request to a collection and folder the user picks. The lists
/// are taken from the state when the dialog opens; a folder moved within its own collection
/// cannot be put into itself or anything inside it.
class MoveCopyDialog final : public QDialog {
    Q_OBJECT
public:
    /// Answers whether the store took the move or copy; the dialog then closes. The choice's
    /// collection is empty when none is selected.
    using Submit = std::function<bool(const MoveCopyChoice&)>;

    MoveCopyDialog(const CollectionState& state, const QString& sourceCollectionId, const QString& itemId,
        const QString& name, bool folder, Submit submit, QWidget* parent = nullptr);
    ~MoveCopyDialog() override;

    void submit();
    void setCopy(bool copy);

private:
    struct Tree;

    void fillLocations();

    Submit m_submit;
    QString m_sourceCollectionId;
    QString m_itemId;
    bool m_folder;
    bool m_copy = false;
    std::unique_ptr<Tree> m_tree;
    QPushButton* m_moveButton;
    QPushButton* m_copyButton;
    QLabel* m_operationHint;
    QComboBox* m_collections;
    FolderPicker* m_location;
    QPushButton* m_ok = nullptr;
};

} // namespace brindlet
