#pragma once

#include "core/checks/ResponseChecks.h"
#include "core/model/Response.h"
#include "core/model/TransportFailure.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;

namespace brindlet {

class AppCore;
class EmptyState;
class FindBar;
class HeadersTable;
class ImageView;
class InfoView;
class Tag;
class TestResultsView;
class TextView;
struct PreparedBody;

/// Shows one response: status, time and size, the body pretty-printed and raw, the headers
/// and a summary, with actions to copy the body or the cURL command of the draft.
class ResponseViewer final : public QWidget {
    Q_OBJECT
public:
    explicit ResponseViewer(AppCore& core, QWidget* parent = nullptr);
    ~ResponseViewer() override;

    /// Rebuilds the viewer for `response`; none shows the empty state.
    void setResponse(std::shared_ptr<const Response> response);
    /// Shows why a send got no answer, in place of any response; none leaves the response page.
    void setFailure(const std::optional<TransportFailure>& failure);
    /// Shows the results of the request's tests in the Tests tab; none clears it.
    void setChecks(const std::optional<CheckOutcome>& checks);
    /// While loading, a loading view stands in for the response.
    void setLoading(bool loading);

    /// True when the body was recognised as JSON and parsed.
    bool hasParsedJson() const;
    /// True while a large body is being prepared in the background.
    bool isPreparingBody() const { return m_preparing; }

    void copyResponse();
    /// "Save Response to File…": the body's bytes exactly as received.
    void saveToFile();
    void copyCurl();
    void showCurl();
    /// Opens the dialog that saves the value drawn as `scalar` of the pretty view.
    void saveScalarAsVariable(int scalar);

Q_SIGNALS:
    /// "Save": the draft is to be saved to a collection.
    void saveRequested();
    /// "Compare": this response is to be compared with another.
    void compareRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* buildHeaderBar();
    void showTagCaptions();
    QWidget* buildPrettyTab();
    QWidget* buildRawTab();
    void showSummary(const Response& response);
    void showBody(std::shared_ptr<const PreparedBody> prepared);
    /// What the pretty tab shows for the prepared body; a notice is worded for it on the way.
    QWidget* prettyPage();
    void showRaw();
    void showPage();
    /// Adds the actions on the value drawn as `scalar` to a menu of the body.
    void addScalarActions(int scalar, QMenu* menu);
    /// Ctrl+F: the find bar of the body on show.
    void openFind();

    AppCore& m_core;
    /// Shared with the worker preparing its body.
    std::shared_ptr<const Response> m_response;
    std::shared_ptr<const PreparedBody> m_body;
    bool m_loading = false;
    bool m_preparing = false;
    bool m_failed = false;
    bool m_noAnswer = false;
    /// Counts shown responses, so a body prepared for an earlier one is not shown.
    int m_generation = 0;

    QStackedWidget* m_pages = nullptr;
    EmptyState* m_empty = nullptr;
    EmptyState* m_noAnswerView = nullptr;
    QWidget* m_loadingView = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_failure = nullptr;
    Tag* m_statusTag = nullptr;
    Tag* m_timeTag = nullptr;
    Tag* m_sizeTag = nullptr;
    QWidget* m_tags = nullptr;
    std::vector<QLabel*> m_tagCaptions;
    QPushButton* m_copyButton = nullptr;
    QPushButton* m_saveFileButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_curlButton = nullptr;
    QPushButton* m_copyCurlButton = nullptr;
    QTabWidget* m_tabs = nullptr;
    QStackedWidget* m_prettyPages = nullptr;
    TextView* m_pretty = nullptr;
    EmptyState* m_prettyNotice = nullptr;
    QWidget* m_imagePage = nullptr;
    QLabel* m_imageCaption = nullptr;
    ImageView* m_image = nullptr;
    QStackedWidget* m_rawPages = nullptr;
    TextView* m_raw = nullptr;
    FindBar* m_prettyFind = nullptr;
    FindBar* m_rawFind = nullptr;
    QLabel* m_rawEmpty = nullptr;
    QWidget* m_hexPage = nullptr;
    QLabel* m_hexNote = nullptr;
    TextView* m_hex = nullptr;
    HeadersTable* m_headers = nullptr;
    InfoView* m_info = nullptr;
    TestResultsView* m_tests = nullptr;
};

} // namespace brindlet
