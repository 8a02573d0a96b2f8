#pragma once

// The texts the environments panel shows, each in one place so dialogs and tests agree on them.

#include <QString>

namespace brindlet::environmentMessages {

/// "{{name}}": how a request refers to the variable.
QString reference(const QString& name);
/// "3 Environments", "1 Environment".
QString environmentCount(int count);
/// "1 variable", "0 variables".
QString variableCount(int count);

QString noEnvironmentsMatch(const QString& term);
QString noVariablesMatch(const QString& term, const QString& environment);
QString variablesHeading(int count);
QString environmentExists(const QString& name);
/// `shown` is `count` as it should appear (dialogs pass it marked up in bold).
QString foundVariables(qsizetype count, const QString& shown);
/// Lists the non-zero counts only.
QString variablesImported(int added, int updated, int skipped);
/// `count` and `shown` as for `foundVariables`.
QString sensitiveVariables(qsizetype count, const QString& shown);
QString moreNames(int count);
QString exported(int count, const QString& fileName);
QString environmentCreated(const QString& name);
QString copyAs(const QString& name);
QString referenceCopied(const QString& name);
QString selectEnvironmentFirst();

} // namespace brindlet::environmentMessages
