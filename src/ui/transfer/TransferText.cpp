/*
 * Puts format identifiers and other core texts into the words a user reads. UTF-8 views become
 * QStrings, and the hint and the footnote each test for the unknown format first and otherwise
 * build their sentence around the same label, so both name a format alike.
 */
#include "ui/transfer/TransferText.h"

#include "core/formats/ImportFormats.h"

#include <QCoreApplication>

namespace brindlet::transfer {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::transfer", text);
}

} // namespace

QString text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString formatLabel(std::string_view format)
{
    if (format == kFormatNativeCollection || format == kFormatNativeEnvironment)
        return QStringLiteral("Brindlet");
    if (format == kFormatPostman)
        return QStringLiteral("Postman");
    return text(format).toUpper();
}

QString formatLabel(const QString& format)
{
    // The temporary string lives until the whole return expression is done, so the view stays
    // valid while the other overload reads it.
    return formatLabel(std::string_view(format.toStdString()));
}

QString dropHint(const QString& format)
{
    if (format == text(kFormatUnknown))
        return tr("Format will be automatically detected");
    return tr("Import as %1 format").arg(formatLabel(format));
}

QString formatFootnote(const QString& format)
{
    if (format == text(kFormatUnknown))
        return tr("The format will be automatically detected. You can also select a specific format above.");
    return tr("Will import as %1 format. Select \"Auto-detect\" to let the system determine the format.")
        .arg(formatLabel(format));
}

} // namespace brindlet::transfer
