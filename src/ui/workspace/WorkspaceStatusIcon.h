#pragma once

#include <QWidget>

namespace brindlet {

class Spinner;

/// The small picture of the workspace state: a grey folder when nothing is linked, a spinning
/// ring while syncing, an error mark, a folder with a warning dot for unsaved changes, a check
/// mark when all is saved, and a green folder (with the dot when unsaved) in the collapsed
/// sidebar.
class WorkspaceStatusIcon final : public QWidget {
    Q_OBJECT
public:
    enum class State { Unlinked, Syncing, Error, Unsaved, Saved, LinkedFolder, LinkedFolderUnsaved };

    explicit WorkspaceStatusIcon(int size, QWidget* parent = nullptr);

    void setState(State state);
    State state() const { return m_state; }
    QSize sizeHint() const override { return { m_size, m_size }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
    State m_state = State::Unlinked;
    Spinner* m_spinner;
};

} // namespace brindlet
