#pragma once

#include "core/model/Response.h"

#include <QScrollArea>

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QVBoxLayout;

namespace brindlet {

class HeadersTable;
class Store;
class Tag;
struct PreparedBody;

/// The summary of a response: status, time, size and type figures, server and cache, the
/// request it answered, and sections (closed at first) with the body's structure, both header
/// lists and the timing of each phase of the transfer.
class InfoView final : public QScrollArea {
    Q_OBJECT
public:
    explicit InfoView(const Store& store, QWidget* parent = nullptr);
    ~InfoView() override;

    /// `body` is the response's body made ready to show.
    void setResponse(const Response& response, std::shared_ptr<const PreparedBody> body);
    /// Shows the draft's method, URL and enabled headers as they are now.
    void refreshRequest();

Q_SIGNALS:
    /// The menu of a right click on a value of the body's structure is being built.
    void scalarMenuRequested(int scalar, QMenu* menu);

private:
    struct Section;
    Section* addSection(const QString& title, const char* objectName, QWidget* headerExtra, QWidget* content);
    QWidget* buildStructure();
    void fillTimings(const Response& response);

    const Store& m_store;
    QVBoxLayout* m_column;
    QLabel* m_status;
    QLabel* m_statusText;
    QLabel* m_time;
    QProgressBar* m_timeBar;
    QLabel* m_size;
    QLabel* m_sizeExact;
    QLabel* m_contentType;
    QLabel* m_server;
    Tag* m_cache;
    Tag* m_method;
    QLabel* m_url;
    Tag* m_jsonTag;
    HeadersTable* m_responseHeaders;
    HeadersTable* m_requestHeaders;
    QLabel* m_totalTime;
    QGridLayout* m_phases;
    QLabel* m_httpVersion;
    std::vector<std::unique_ptr<Section>> m_sections;
    Section* m_structure = nullptr;
    std::shared_ptr<const PreparedBody> m_body;
};

} // namespace brindlet
