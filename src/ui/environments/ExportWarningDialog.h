#pragma once

#include <QDialog>

#include <string>
#include <vector>

namespace brindlet {

/// "Security Warning" before variables whose names suggest credentials are written to a .env
/// file; accepted means "Export Anyway".
class ExportWarningDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr std::size_t kListedNames = 10;

    explicit ExportWarningDialog(const std::vector<std::string>& sensitiveNames, QWidget* parent = nullptr);
};

} // namespace brindlet
