/*
 * Turns names and kinds into translated sentences: an English pattern is looked up through Qt's
 * translator, then its numbered markers are filled in. Messages with a single name that leave as
 * std::string share one helper, while those with two or three values fill them in one call. The
 * confirmations, the no-match notice and the kind word stay QString. Nothing is checked, so an
 * empty name simply yields empty quotes.
 */
#include "ui/collections/CollectionMessages.h"

#include <QCoreApplication>

namespace brindlet::messages {

namespace {

// The context is part of the lookup key, since Qt finds a translation by context and source text
// together. Without a match it returns the English source.
QString text(const char* source)
{
    return QCoreApplication::translate("CollectionsPanel", source);
}

// Translates before the name goes in, because a text that already holds the name would match no
// catalogue entry. The pattern must contain %1, or the name has no place to go.
std::string named(const char* source, const QString& name)
{
    return text(source).arg(name).toStdString();
}

} // namespace

QString kindWord(bool folder)
{
    return folder ? text("folder") : text("request");
}

std::string folderCreated(const QString& name)
{
    return named("Folder \"%1\" created successfully", name);
}

std::string requestCreated(const QString& name)
{
    return named("Request \"%1\" created successfully", name);
}

std::string collectionExists(const QString& name)
{
    return named("A collection with the name \"%1\" already exists", name);
}

std::string collectionUpdated(const QString& name)
{
    return named("Collection \"%1\" updated successfully", name);
}

std::string folderExists(const QString& name)
{
    return named("A folder with the name \"%1\" already exists at this level", name);
}

std::string folderUpdated(const QString& name)
{
    return named("Folder \"%1\" updated successfully", name);
}

std::string requestExists(const QString& name)
{
    return named("A request with the name \"%1\" already exists at this level", name);
}

std::string requestRenamed(const QString& name)
{
    return named("Request \"%1\" renamed successfully", name);
}

QString confirmDeleteNode(bool folder, const QString& name)
{
    // For a request the middle sentence goes and the blanks around it stay.
    const QString middle
        = folder ? text("All requests and folders within it will also be deleted.") : QString();
    // One arg call replaces all three markers in a single pass. With chained calls, a folder named
    // "%3" would have its own name replaced by the middle sentence.
    return text("Are you sure you want to delete this %1 \"%2\"? %3 This action cannot be undone.")
        .arg(kindWord(folder), name, middle);
}

std::string nodeDeleted(bool folder, const QString& name)
{
    return text("%1 \"%2\" deleted successfully").arg(kindWord(folder), name).toStdString();
}

QString confirmDeleteCollection(const QString& name)
{
    return text(
        "Are you sure you want to delete the collection \"%1\"? All requests and folders within it will be "
        "permanently deleted. This action cannot be undone.")
        .arg(name);
}

std::string collectionDeleted(const QString& name)
{
    return named("Collection \"%1\" deleted successfully", name);
}

std::string collectionExportedNative(const QString& name)
{
    return named("Collection \"%1\" exported as Brindlet JSON", name);
}

std::string collectionExportedCurl(const QString& name)
{
    return named("Collection \"%1\" exported as cURL commands", name);
}

std::string requestExportedNative(const QString& name)
{
    return named("Request \"%1\" exported as Brindlet JSON", name);
}

std::string requestExportedCurl(const QString& name)
{
    return named("Request \"%1\" exported as cURL", name);
}

QString noMatch(const QString& term)
{
    return text("No collections matching \"%1\"").arg(term);
}

std::string copied(const QString& name)
{
    return named("\"%1\" copied successfully", name);
}

std::string moved(const QString& name)
{
    return named("\"%1\" moved successfully", name);
}

std::string savedToNewCollection(const QString& name, const QString& collection)
{
    // The two-value call keeps a request named "%2" intact, where chained calls would put the
    // collection's name there.
    return text("Request \"%1\" saved to new collection \"%2\"").arg(name, collection).toStdString();
}

std::string savedToCollection(const QString& name, const QString& collection)
{
    return text("Request \"%1\" saved to \"%2\"").arg(name, collection).toStdString();
}

std::string collectionCreated(const QString& name)
{
    return named("Collection \"%1\" created successfully", name);
}

} // namespace brindlet::messages
