#pragma once

#include "core/formats/TextFileSaver.h"
#include "core/model/Error.h"

#include <QString>

#include <optional>

class QByteArray;
class QWidget;

namespace brindlet {

/// Offers a text or bytes to the user as a file: a native save dialog with a suggested name, then an
/// atomic write, so a failed save never leaves a half-written file in place of a good one.
class FileSaver final {
public:
    /// The chosen path, or nothing when the user cancelled.
    static Result<std::optional<QString>> saveText(
        QWidget* parent, const QString& text, const QString& suggestedName, const QString& mediaType);
    /// The same for bytes, written exactly as given.
    static Result<std::optional<QString>> saveBytes(
        QWidget* parent, const QByteArray& bytes, const QString& suggestedName, const QString& mediaType);
    /// Replaces `path` with `data` through a temporary file in the same folder.
    static Result<void> writeAtomically(const QString& path, const QByteArray& data);
    /// Tests answer the next save dialog with `path`; an empty path cancels it.
    static void setNextFileName(const QString& path);

private:
    static QString askFileName(QWidget* parent, const QString& suggestedName, const QString& mediaType);

    static std::optional<QString> s_nextFileName;
    static QString s_lastFolder;
};

/// The core's `downloadTextFile` through the save dialog, remembering how the last save went so
/// that only a file actually written is reported as exported.
class DialogFileSaver final : public TextFileSaver {
public:
    explicit DialogFileSaver(QWidget* parent)
        : m_parent(parent)
    {
    }
    void downloadTextFile(
        std::string_view text, std::string_view fileName, std::string_view mediaType) override;

    /// The written path, nothing when the user cancelled, or the failure.
    Result<std::optional<QString>> outcome = std::optional<QString>();

private:
    QWidget* m_parent;
};

} // namespace brindlet
