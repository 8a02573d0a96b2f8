#pragma once

#include <QString>
#include <QStringList>

namespace brindlet {

/// What the "Import Request" dialog says about one paste format.
struct RequestImportHelp {
    QString intro;
    /// A heading and its points ("Supported cURL features:"); none for some formats.
    QString listTitle;
    QStringList points;
    QString exampleTitle;
    QString example;
    QString placeholder;
    QString tip;
};

/// The texts for "curl", "postman" or "openapi".
RequestImportHelp requestImportHelp(const QString& format);

} // namespace brindlet
