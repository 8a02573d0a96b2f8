/*
 * Asks for a file name, writes the bytes there and reports one of three results: the path, an
 * empty optional when the user cancelled, or an error. Text takes the same path after conversion
 * to UTF-8. The folder of the last successful save is shared by all callers and is where the next
 * dialog starts.
 */
#include "ui/FileSaver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>

namespace brindlet {

std::optional<QString> FileSaver::s_nextFileName;
QString FileSaver::s_lastFolder;

namespace {

// The context is spelled out because this is a free function; translations must be filed under the
// same name.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::FileSaver", text);
}

} // namespace

Result<std::optional<QString>> FileSaver::saveText(
    QWidget* parent, const QString& text, const QString& suggestedName, const QString& mediaType)
{
    return saveBytes(parent, text.toUtf8(), suggestedName, mediaType);
}

Result<std::optional<QString>> FileSaver::saveBytes(
    QWidget* parent, const QByteArray& bytes, const QString& suggestedName, const QString& mediaType)
{
    const QString path = askFileName(parent, suggestedName, mediaType);
    // Cancelling is a success without a path, so callers must check the inner optional too.
    if (path.isEmpty())
        return std::optional<QString>();
    if (auto written = writeAtomically(path, bytes); !written)
        return std::unexpected(written.error());
    // Reached only after a successful write, so a failed save does not change the starting folder.
    s_lastFolder = QFileInfo(path).absolutePath();
    return std::optional<QString>(path);
}

Result<void> FileSaver::writeAtomically(const QString& path, const QByteArray& data)
{
    const auto failure = [&](const QString& reason) {
        return std::unexpected(Error::make("file/write",
            tr("Could not save \"%1\": %2").arg(QFileInfo(path).fileName(), reason).toStdString()));
    };
    // QSaveFile writes to a temporary file and `commit` puts it in place, so a failure leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(file.errorString());
    if (file.write(data) != data.size()) {
        // Read before cancelling, so the message gives the reason of the failed write.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(reason);
    }
    if (!file.commit())
        return failure(file.errorString());
    return {};
}

void FileSaver::setNextFileName(const QString& path)
{
    s_nextFileName = path;
}

QString FileSaver::askFileName(QWidget* parent, const QString& suggestedName, const QString& mediaType)
{
    if (s_nextFileName) {
        const QString path = *s_nextFileName;
        // The preset answer serves one call; the next one shows the dialog again.
        s_nextFileName.reset();
        return path;
    }
    if (s_lastFolder.isEmpty())
        s_lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    QStringList filters;
    const QMimeType type = QMimeDatabase().mimeTypeForName(mediaType);
    if (type.isValid() && !type.globPatterns().isEmpty())
        filters << type.filterString();
    filters << tr("All files (*)");

    // A name made from a user's item may hold separators; it must still name a file in the folder.
    QString name = suggestedName;
    // Both kinds of slash are replaced on every platform: "a/b\c" becomes "a-b-c".
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return QFileDialog::getSaveFileName(
        parent, tr("Save File"), QDir(s_lastFolder).filePath(name), filters.join(QStringLiteral(";;")));
}

void DialogFileSaver::downloadTextFile(
    std::string_view text, std::string_view fileName, std::string_view mediaType)
{
    const auto qs = [](std::string_view part) {
        return QString::fromUtf8(part.data(), static_cast<qsizetype>(part.size()));
    };
    // Stores the result in `outcome`, since the method itself returns nothing; each call
    // overwrites the last.
    outcome = FileSaver::saveText(m_parent, qs(text), qs(fileName), qs(mediaType));
}

} // namespace brindlet
