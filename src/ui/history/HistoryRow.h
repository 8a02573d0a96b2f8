#pragma once

#include "core/model/HistoryEntry.h"

#include <QFrame>

#include <cstdint>

class QHBoxLayout;
class QToolButton;

namespace brindlet {

/// What a row asks its list to do with its entry.
enum class HistoryAction {
    Open,
    ToggleFavorite,
    ToggleSelected,
    Replay,
    Use,
    Details,
    Notes,
    Compare,
    Delete
};

/// One entry of the history list: star, method and URL, the relative time, the status and
/// duration tags, and the row's actions (or a check box in selection mode).
class HistoryRow final : public QFrame {
    Q_OBJECT
public:
    HistoryRow(const HistoryEntry& entry, std::int64_t nowMs, bool selectionMode, bool selected,
        QWidget* parent = nullptr);

    const QString& entryId() const { return m_id; }

Q_SIGNALS:
    void actionRequested(brindlet::HistoryAction action, const QString& entryId);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The selection box, the star and the method tag.
    QWidget* buildMarks(const HistoryEntry& entry, bool selectionMode, bool selected);
    QWidget* buildFooter(const HistoryEntry& entry, std::int64_t nowMs);
    QWidget* buildActions(const HistoryEntry& entry);
    QToolButton* actionButton(
        QHBoxLayout& layout, const QString& icon, const QString& toolTip, const QString& objectName);
    /// An action button that names what it does beside its icon.
    QToolButton* labelledButton(QHBoxLayout& layout, const QString& icon, const QString& text,
        const QString& toolTip, const QString& objectName);

    QString m_id;
};

} // namespace brindlet
