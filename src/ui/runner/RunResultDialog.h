#pragma once

#include <QDialog>

namespace brindlet {

struct RequestItem;
struct RequestResult;

/// One request of a finished run opened from its row: the request as stored, the answer
/// (status, time, size, headers, body, timings) and the results of its tests.
class RunResultDialog final : public QDialog {
    Q_OBJECT
public:
    /// `item` may be null when the request was deleted since the run.
    RunResultDialog(const RequestResult& result, const RequestItem* item, QWidget* parent = nullptr);
};

} // namespace brindlet
