#pragma once

#include "core/model/HistoryEntry.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QVBoxLayout;

namespace brindlet {

/// "Request Details": what one history entry sent and got back, with the cached body or a
/// note that it is gone, and buttons that put the request back into the editor.
class HistoryDetailsDialog final : public QDialog {
    Q_OBJECT
public:
    /// `cachedBody` is the entry's body from the response-body cache, or null.
    HistoryDetailsDialog(const HistoryEntry& entry, const std::string* cachedBody, std::int64_t nowMs,
        QWidget* parent = nullptr);

Q_SIGNALS:
    /// "Use This Request" or "Re-send Request": the entry's request goes into the editor.
    void useRequested();

private:
    QWidget* buildHeader(const HistoryEntry& entry, std::int64_t nowMs);
    QWidget* buildRequestSection(const HistoryEntry& entry);
    QWidget* buildResponseSection(const HistoryEntry& entry, const std::string* cachedBody);
    QWidget* buildMissingBody(const HistoryEntry& entry);
    QWidget* buildButtons(const HistoryEntry& entry);
};

} // namespace brindlet
