/*
 * Builds the sentences of the environments panel from names and counts. The functions keep no
 * state, and each looks its text up through tr() before filling in the markers. Where a count
 * matters, singular and plural are separate whole sentences, so a translation can word each
 * freely.
 */
#include "ui/environments/EnvironmentMessages.h"

#include "ui/Plural.h"

#include <QCoreApplication>
#include <QStringList>

namespace brindlet::environmentMessages {

namespace {

// Hides nothing but the context: translations have to be filed under this exact name, or the
// English source text is shown.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::EnvironmentsPanel", text);
}

} // namespace

// Joined by hand, so a name that contains "%1" stays as it is: "host" gives "{{host}}".
QString reference(const QString& name)
{
    return QStringLiteral("{{") + name + QStringLiteral("}}");
}

QString environmentCount(int count)
{
    return count == 1 ? tr("1 Environment") : tr("%1 Environments").arg(count);
}

QString variableCount(int count)
{
    return count == 1 ? tr("1 variable") : tr("%1 variables").arg(count);
}

QString noEnvironmentsMatch(const QString& term)
{
    return tr("No environments matching \"%1\"").arg(term);
}

QString noVariablesMatch(const QString& term, const QString& environment)
{
    // Both values go in with a single arg() call; chained calls would also replace a "%2" typed
    // into the search term.
    return tr("No variables matching \"%1\" in %2").arg(term, environment);
}

QString variablesHeading(int count)
{
    return tr("Variables (%1)").arg(count);
}

QString environmentExists(const QString& name)
{
    return tr("An environment with the name \"%1\" already exists").arg(name);
}

// `count` only chooses the sentence, while `shown` is what gets inserted: 3 with "<b>3</b>" gives
// the plural with a bold number.
QString foundVariables(qsizetype count, const QString& shown)
{
    return (
        count == 1 ? tr("Found %1 variable in the .env file:") : tr("Found %1 variables in the .env file:"))
        .arg(shown);
}

// For 2 added, 0 updated and 1 skipped the result is "Variables imported: 2 added, 1 skipped".
QString variablesImported(int added, int updated, int skipped)
{
    QStringList parts;
    if (added > 0)
        parts << tr("%1 added").arg(added);
    if (updated > 0)
        parts << tr("%1 updated").arg(updated);
    if (skipped > 0)
        parts << tr("%1 skipped").arg(skipped);
    return tr("Variables imported: %1").arg(parts.join(QStringLiteral(", ")));
}

QString sensitiveVariables(qsizetype count, const QString& shown)
{
    return (count == 1 ? tr("This environment contains %1 potentially sensitive variable:")
                       : tr("This environment contains %1 potentially sensitive variables:"))
        .arg(shown);
}

QString moreNames(int count)
{
    return tr("...and %1 more").arg(count);
}

QString exported(int count, const QString& fileName)
{
    // arg() fills the lowest marker left, so the file name lands in %2 only because counted() has
    // filled %1 before.
    return counted(count, tr("Exported %1 variable to %2"), tr("Exported %1 variables to %2")).arg(fileName);
}

QString environmentCreated(const QString& name)
{
    return tr("Environment \"%1\" created successfully").arg(name);
}

QString copyAs(const QString& name)
{
    return tr("Copy as %1").arg(reference(name));
}

QString referenceCopied(const QString& name)
{
    return tr("Variable reference copied: %1").arg(reference(name));
}

QString selectEnvironmentFirst()
{
    return tr("Please select an environment first");
}

} // namespace brindlet::environmentMessages
