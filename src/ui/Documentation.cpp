/*
 * Points at the README path fixed at build time and leaves opening it to the desktop.
 */
#include "ui/Documentation.h"

#include <QDesktopServices>
#include <QUrl>

namespace brindlet {

QUrl documentationUrl()
{
    return QUrl::fromLocalFile(QStringLiteral(BRINDLET_README_PATH));
}

bool openDocumentation()
{
    return QDesktopServices::openUrl(documentationUrl());
}

} // namespace brindlet
