#pragma once

#include "core/model/Error.h"

#include <QString>

#include <optional>

class QByteArray;
class QWidget;

namespace brindlet {

/// Offers a text to the user as a file: a native save dialog with a suggested name, then an
/// atomic write, so a failed save never leaves a half-written file in place of a good one.
class FileSaver final {
public:
    /// The chosen path, or nothing when the user cancelled.
    static Result<std::optional<QString>> saveText(
        QWidget* parent, const QString& text, const QString& suggestedName, const QString& mediaType);
    /// Replaces `path` with `data` through a temporary file in the same folder.
    static Result<void> writeAtomically(const QString& path, const QByteArray& data);
    /// Tests answer the next save dialog with `path`; an empty path cancels it.
    static void setNextFileName(const QString& path);

private:
    static QString askFileName(QWidget* parent, const QString& suggestedName, const QString& mediaType);

    static std::optional<QString> s_nextFileName;
    static QString s_lastFolder;
};

} // namespace brindlet
