#pragma once

// The texts the collections panel shows, each in one place so dialogs and tests agree on them.

#include <QString>

#include <string>

namespace brindlet::messages {

/// "folder" or "request" as the messages spell the kind.
QString kindWord(bool folder);

std::string folderCreated(const QString& name);
std::string requestCreated(const QString& name);
std::string collectionExists(const QString& name);
std::string collectionUpdated(const QString& name);
std::string folderExists(const QString& name);
std::string folderUpdated(const QString& name);
std::string requestExists(const QString& name);
std::string requestRenamed(const QString& name);
/// The confirmation text before a node is deleted.
QString confirmDeleteNode(bool folder, const QString& name);
std::string nodeDeleted(bool folder, const QString& name);
QString confirmDeleteCollection(const QString& name);
std::string collectionDeleted(const QString& name);
std::string collectionExportedNative(const QString& name);
std::string collectionExportedCurl(const QString& name);
std::string requestExportedNative(const QString& name);
std::string requestExportedCurl(const QString& name);
QString noMatch(const QString& term);
std::string copied(const QString& name);
std::string moved(const QString& name);
std::string savedToNewCollection(const QString& name, const QString& collection);
std::string savedToCollection(const QString& name, const QString& collection);
std::string collectionCreated(const QString& name);

} // namespace brindlet::messages
