/*
 * Turns the results of a finished run into rows and totals, and renders those as terminal text,
 * JSON or JUnit XML. makeRunReport splits the flat result list into passes, puts each pass in
 * collection order and builds every row through makeReportRow, which takes folder, method and URL
 * from the index and the rest from the result. The renderers read nothing but these rows and the
 * report's own fields, so a new figure must first be stored there.
 */
#include "core/execution/RunReport.h"

#include "core/execution/CollectionRunner.h"
#include "core/execution/RequestIndex.h"
#include "core/model/Json.h"
#include "core/model/Time.h"

#include <algorithm>
#include <cstdio>

namespace brindlet {
namespace {

// The recorded error comes first, then the HTTP status, so an answer of 404 without an error text
// reads "HTTP status 404".
std::string failureOf(const RequestResult& result)
{
    if (result.error)
        return *result.error;
    return result.response ? "HTTP status " + std::to_string(result.response->metadata.status) : "no answer";
}

// Any status other than "success" and "skipped" counts as failed, so an unfamiliar one cannot pass
// for a success.
std::string outcomeOf(const RequestResult& result)
{
    if (result.status == "success")
        return "passed";
    return result.status == "skipped" ? "skipped" : "failed";
}

// Three decimals keep the full millisecond value: 1234 gives "1.234" and 5 gives "0.005".
std::string seconds(std::int64_t ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(ms) / 1000.0);
    return text;
}

// Steps of 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1572864 gives "1.5 MB". MB is the
// largest unit, so 2 GB reads "2048.0 MB".
std::string byteSize(std::int64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    char text[32];
    const double kb = static_cast<double>(bytes) / 1024.0;
    if (kb < 1024)
        std::snprintf(text, sizeof text, "%.1f KB", kb);
    else
        std::snprintf(text, sizeof text, "%.1f MB", kb / 1024.0);
    return text;
}

// Text for XML 1.0 attributes and content: the five special characters escaped, line breaks
// kept as references, and the control characters XML cannot hold at all left out.
std::string xmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // An XML parser turns a raw line break or tab inside an attribute into a space; as a
        // reference it survives.
        case '\n':
            out += "&#10;";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            // Where char is signed, the bytes of UTF-8 characters beyond ASCII are negative;
            // without the cast they would fall below 0x20 and be dropped.
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
                out += c;
        }
    }
    return out;
}

// Meant for failed rows, whose error text makeReportRow has filled in.
std::string junitFailures(const ReportRow& row)
{
    std::string xml;
    for (const AssertionResult& assertion : row.assertions) {
        if (assertion.passed)
            continue;
        xml += "      <failure message=\"" + xmlEscaped(assertion.label + ": " + assertion.message)
            + "\" type=\"assertion\">" + xmlEscaped(assertion.message)
            + "; actual: " + xmlEscaped(assertion.actual.value_or("(none)")) + "</failure>\n";
    }
    // Still empty means no assertion failed, so the request itself did, and its error becomes the
    // one failure. When assertions did fail, they stand alone and row.error is not written.
    if (xml.empty()) {
        xml = "      <failure message=\"" + xmlEscaped(row.error) + "\" type=\"request\">"
            + xmlEscaped(row.method + " " + row.url + ": " + row.error) + "</failure>\n";
    }
    return xml;
}

// The pass number keeps the cases of repeated passes apart: "Login" becomes "Login (iteration 2)",
// while a single pass leaves the name plain.
std::string testCaseName(const ReportRow& row, int iterations)
{
    return iterations > 1 ? row.name + " (iteration " + std::to_string(row.iteration) + ")" : row.name;
}

} // namespace

ReportRow makeReportRow(const RequestIndex& requests, const RequestResult& result, int iteration)
{
    ReportRow row;
    row.iteration = iteration;
    row.name = result.requestName;
    // A result whose id is not in the index still gets a row, with folder, method and URL left
    // empty.
    if (const RequestIndex::Entry* entry = requests.find(result.requestId)) {
        row.folder = entry->folder;
        row.method = entry->item->request.method.empty() ? std::string("GET") : entry->item->request.method;
        row.url = entry->item->request.url;
    }
    row.outcome = outcomeOf(result);
    row.durationMs = result.duration;
    if (result.response) {
        row.httpStatus = result.response->metadata.status;
        row.sizeBytes = result.response->metadata.size_bytes;
    }
    // Set for failed rows alone, so an error text that came with a skipped result is dropped. The
    // renderers show an error whenever this is not empty.
    if (row.outcome == "failed")
        row.error = failureOf(result);
    row.assertions = result.assertions;
    return row;
}

RunReport makeRunReport(const RequestIndex& requests, const RunResult& result, std::size_t requestsPerPass)
{
    RunReport report;
    report.collectionName = result.collectionName;
    report.environmentName = result.environmentName;
    report.startTime = result.startTime;
    report.durationMs = result.endTime - result.startTime;
    // At least 1, since 0 would divide by zero below and keep the sorting loop from advancing.
    const std::size_t perPass = std::max<std::size_t>(requestsPerPass, 1);
    // Rounds up so that a last pass cut short still counts: 7 results at 3 per pass give (7 + 2) /
    // 3 = 3. No results give 0.
    report.iterations = static_cast<int>((result.results.size() + perPass - 1) / perPass);
    // A parallel pass stores its results as they finished; reports list them in collection order.
    std::vector<const RequestResult*> ordered;
    // Pointers into `result`, which stays in place during the call, so sorting moves no results.
    ordered.reserve(result.results.size());
    for (const RequestResult& one : result.results)
        ordered.push_back(&one);
    // An unknown id gets the largest position and sorts to the end of its pass.
    const auto position = [&](const RequestResult* one) {
        const RequestIndex::Entry* entry = requests.find(one->requestId);
        return entry ? entry->position : std::size_t(-1);
    };
    // Each pass is sorted by itself. Sorting across passes would mix them, and the pass number
    // below is worked out from the place in this list. The end is clamped because the last pass
    // may be short.
    for (std::size_t first = 0; first < ordered.size(); first += perPass) {
        const auto end
            = ordered.begin() + static_cast<std::ptrdiff_t>(std::min(first + perPass, ordered.size()));
        // Stable, so results that share a position keep the order they were stored in.
        std::stable_sort(ordered.begin() + static_cast<std::ptrdiff_t>(first), end,
            [&](const RequestResult* a, const RequestResult* b) { return position(a) < position(b); });
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        // With 3 per pass, index 5 gives 5 / 3 + 1 = pass 2.
        ReportRow row = makeReportRow(requests, *ordered[i], static_cast<int>(i / perPass) + 1);
        (row.outcome == "passed"          ? report.passed
                : row.outcome == "failed" ? report.failed
                                          : report.skipped)
            += 1;
        report.rows.push_back(std::move(row));
    }
    return report;
}

std::string resultLine(const ReportRow& row, bool colour)
{
    static constexpr std::string_view kRed = "\x1b[31m";
    static constexpr std::string_view kReset = "\x1b[0m";
    const std::string label = row.outcome == "passed" ? "PASS" : row.outcome == "failed" ? "FAIL" : "SKIP";
    // A skipped row ends after the URL, as it has no status, time or size to show.
    std::string line = label + "  " + (row.folder.empty() ? row.name : row.folder + "/" + row.name) + "  "
        + row.method + " " + row.url;
    if (row.outcome != "skipped") {
        line += "  " + (row.httpStatus == 0 ? std::string("-") : std::to_string(row.httpStatus)) + "  "
            + std::to_string(row.durationMs) + " ms  " + byteSize(row.sizeBytes);
    }
    if (!row.error.empty())
        line += "  (" + row.error + ")";
    line += "\n";
    for (const AssertionResult& assertion : row.assertions) {
        if (!assertion.passed)
            line += "      failed: " + assertion.label + ": " + assertion.message + "\n";
    }
    // The colour spans the whole text, failed assertions included, and is reset after the last
    // line break so that later output is not red.
    const bool red = colour && row.outcome == "failed";
    return red ? std::string(kRed) + line + std::string(kReset) : line;
}

std::string summaryTable(const RunReport& report)
{
    const int total = report.passed + report.failed + report.skipped;
    // The buffer takes fixed words and four numbers, which fit. Collection and environment names
    // can be of any length and are therefore added as strings.
    char table[256];
    std::snprintf(table, sizeof table, "\n%-10s %8s %8s %8s %8s\n%-10s %8d %8d %8d %8d\n", "", "total",
        "passed", "failed", "skipped", "requests", total, report.passed, report.failed, report.skipped);
    std::string text = "Collection \"" + report.collectionName + "\"";
    if (!report.environmentName.empty())
        text += ", environment \"" + report.environmentName + "\"";
    if (report.iterations > 1)
        text += ", " + std::to_string(report.iterations) + " iterations";
    return table + text + ", " + std::to_string(report.durationMs) + " ms\n";
}

std::string jsonReport(const RunReport& report)
{
    Json rows = Json::array();
    for (const ReportRow& row : report.rows) {
        Json entry = Json::object();
        entry["iteration"] = row.iteration;
        entry["name"] = row.name;
        entry["folder"] = row.folder;
        entry["method"] = row.method;
        entry["url"] = row.url;
        entry["outcome"] = row.outcome;
        entry["status"] = row.httpStatus;
        entry["time_ms"] = row.durationMs;
        entry["size_bytes"] = row.sizeBytes;
        // Absent members carry meaning here: "error" and "assertions" appear just when there is
        // something to tell, and "message" just on a failed assertion. "actual" is always there,
        // as null when no value was recorded.
        if (!row.error.empty())
            entry["error"] = row.error;
        if (!row.assertions.empty()) {
            Json assertions = Json::array();
            for (const AssertionResult& assertion : row.assertions) {
                Json one = Json::object();
                one["name"] = assertion.label;
                one["passed"] = assertion.passed;
                one["actual"] = assertion.actual ? Json(*assertion.actual) : Json(nullptr);
                if (!assertion.passed)
                    one["message"] = assertion.message;
                assertions.push_back(std::move(one));
            }
            entry["assertions"] = std::move(assertions);
        }
        rows.push_back(std::move(entry));
    }
    Json document = Json::object();
    document["collection"] = report.collectionName;
    // A run without an environment gives null, not an empty text.
    document["environment"] = report.environmentName.empty() ? Json(nullptr) : Json(report.environmentName);
    document["iterations"] = report.iterations;
    document["startedAt"] = isoTimestampUtc(report.startTime);
    document["duration_ms"] = report.durationMs;
    document["total"] = report.rows.size();
    document["passed"] = report.passed;
    document["failed"] = report.failed;
    document["skipped"] = report.skipped;
    document["results"] = std::move(rows);
    return writeJsonFile(document);
}

std::string junitReport(const RunReport& report)
{
    // The same attributes serve the outer and the inner element, as there is one suite. Failures
    // of either kind are counted under "failures", hence the fixed 0 for "errors".
    const std::string counts = " tests=\"" + std::to_string(report.rows.size()) + "\" failures=\""
        + std::to_string(report.failed) + "\" errors=\"0\" skipped=\"" + std::to_string(report.skipped)
        + "\" time=\"" + seconds(report.durationMs) + "\"";
    const std::string suite = xmlEscaped(report.collectionName);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"brindlet-cli\"" + counts
        + ">\n  <testsuite name=\"" + suite + "\"" + counts + " timestamp=\""
        + isoTimestampUtc(report.startTime) + "\">\n";
    for (const ReportRow& row : report.rows) {
        // Collection "Shop" and folder "Users/Admin" give "Shop/Users/Admin", which lets JUnit
        // viewers group the cases by folder.
        const std::string className
            = row.folder.empty() ? report.collectionName : report.collectionName + "/" + row.folder;
        xml += "    <testcase name=\"" + xmlEscaped(testCaseName(row, report.iterations)) + "\" classname=\""
            + xmlEscaped(className) + "\" time=\"" + seconds(row.durationMs) + "\"";
        // A passed case has no children and closes at once; the others stay open for their
        // "skipped" or "failure" elements.
        if (row.outcome == "passed") {
            xml += "/>\n";
            continue;
        }
        xml += ">\n";
        if (row.outcome == "skipped")
            xml += "      <skipped/>\n";
        else
            xml += junitFailures(row);
        xml += "    </testcase>\n";
    }
    return xml + "  </testsuite>\n</testsuites>";
}

} // namespace brindlet
