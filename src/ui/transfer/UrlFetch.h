#pragma once

#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <string>

namespace brindlet {

class AppCore;

/// The answer of a document fetched for an import.
struct FetchedDocument {
    std::string body;
    /// The server typed it as JSON ("application/json" in its content type).
    bool json = false;
};

/// GETs `url` through the program's own transport and hands the document, or the reason the
/// fetch failed ("Failed to fetch: 404 Not Found"), to `done` on the GUI thread. Nothing is
/// called once `receiver` is gone. The GUI thread never waits on the network.
void fetchDocument(AppCore& core, QObject* receiver, const QString& url,
    std::function<void(std::expected<FetchedDocument, QString>)> done);

} // namespace brindlet
