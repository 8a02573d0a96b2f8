/*
 * Helpers for naming environments: a check for names in use, the input field, and a suggestion for
 * a new name.
 */
#include "ui/environments/EnvironmentNames.h"

#include "core/state/EnvironmentSection.h"
#include "core/state/TextCase.h"

#include <QCoreApplication>
#include <QLineEdit>

#include <algorithm>

namespace brindlet {

bool environmentNameTaken(
    const EnvironmentState& state, const QString& name, const std::optional<std::string>& exceptId)
{
    const std::string wanted = name.toStdString();
    // An empty `exceptId` equals no id, so every environment is compared; with an id set, an
    // environment can keep its own name.
    return std::ranges::any_of(state.environments, [&](const Environment& environment) {
        return environment.id != exceptId && equalsIgnoreCase(environment.name, wanted);
    });
}

QLineEdit* environmentNameField(const QString& text)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(QStringLiteral("environmentNameField"));
    field->setPlaceholderText(
        QCoreApplication::translate("brindlet::EnvironmentsPanel", "Enter environment name"));
    // Typing replaces the given text at once.
    field->selectAll();
    return field;
}

// Goes by the number of environments and does not look at their names: with 2 present it gives
// "Environment 3".
QString nextEnvironmentName(const EnvironmentState& state)
{
    return QCoreApplication::translate("brindlet::EnvironmentsPanel", "Environment %1")
        .arg(static_cast<qsizetype>(state.environments.size()) + 1);
}

} // namespace brindlet
