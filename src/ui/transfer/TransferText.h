#pragma once

// Texts the import and export dialogs share: how a format identifier is shown, and the
// footnote, hint and button texts that follow the chosen format.

#include <QString>

#include <string_view>

namespace brindlet::transfer {

/// A UTF-8 text of the core as a QString.
QString text(std::string_view utf8);

/// "Brindlet" for the native formats, "Postman", else the identifier in capitals ("OPENAPI").
QString formatLabel(std::string_view format);
QString formatLabel(const QString& format);

/// The drop area's hint: detection for "unknown", else "Import as <label> format".
QString dropHint(const QString& format);
/// The footnote under the import cards.
QString formatFootnote(const QString& format);

} // namespace brindlet::transfer
