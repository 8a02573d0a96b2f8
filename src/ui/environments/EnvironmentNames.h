#pragma once

#include <QString>

#include <optional>
#include <string>

class QLineEdit;

namespace brindlet {

struct EnvironmentState;

/// Whether an environment other than `exceptId` has `name`, without regard to letter case:
/// environment names are unique.
bool environmentNameTaken(const EnvironmentState& state, const QString& name,
    const std::optional<std::string>& exceptId = std::nullopt);

/// The "Name" field of the environment dialogs, holding `text`.
QLineEdit* environmentNameField(const QString& text);

/// The name the panel suggests for a new environment: "Environment " and the count after it.
QString nextEnvironmentName(const EnvironmentState& state);

} // namespace brindlet
