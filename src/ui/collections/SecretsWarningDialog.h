#pragma once

#include <QDialog>

#include <string>
#include <vector>

namespace brindlet {

/// Warns before a collection or request that seems to hold credentials is written to a file;
/// accepted means "Export Anyway".
class SecretsWarningDialog final : public QDialog {
    Q_OBJECT
public:
    /// `collection` chooses between the collection's and the request's wording.
    SecretsWarningDialog(bool collection, const std::vector<std::string>& summary, QWidget* parent = nullptr);
};

} // namespace brindlet
