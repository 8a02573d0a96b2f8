#pragma once

// The reports of a finished run, for the terminal, a JSON file and JUnit XML: what the command
// line prints and writes, and what the runner window saves.

#include "core/checks/Assertions.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brindlet {

struct RequestResult;
struct RunResult;

/// One request of a run as the reports show it. Method and URL are the stored ones, placeholders
/// unresolved, so that values of the environment (tokens) never reach a log or a report file.
struct ReportRow {
    int iteration = 1;
    std::string name;
    /// The folder path inside the collection, "Users/Admin"; empty at the top level.
    std::string folder;
    std::string method;
    std::string url;
    /// "passed", "failed" or "skipped".
    std::string outcome;
    /// 0 when no HTTP answer arrived.
    int httpStatus = 0;
    std::int64_t durationMs = 0;
    std::int64_t sizeBytes = 0;
    /// Why it failed; empty when it passed or was skipped.
    std::string error;
    std::vector<AssertionResult> assertions;
};

/// A whole run, every pass included, ready for the reporters.
struct RunReport {
    std::string collectionName;
    std::string environmentName;
    int iterations = 1;
    std::int64_t startTime = 0;
    std::int64_t durationMs = 0;
    int passed = 0;
    int failed = 0;
    int skipped = 0;
    std::vector<ReportRow> rows;
};

class RequestIndex;

/// The row of one request's result in pass `iteration`.
ReportRow makeReportRow(const RequestIndex& requests, const RequestResult& result, int iteration);

/// The report of a finished run whose passes each ran `requestsPerPass` requests (the results
/// are stored pass after pass).
RunReport makeRunReport(const RequestIndex& requests, const RunResult& result, std::size_t requestsPerPass);

/// One line for a finished request: outcome, name, method, URL, status, time and size; a failure
/// in red when `colour`.
std::string resultLine(const ReportRow& row, bool colour);

/// The totals as a small table, then the duration.
std::string summaryTable(const RunReport& report);

/// Every result as a JSON document.
std::string jsonReport(const RunReport& report);

/// A JUnit XML document: one test suite for the collection, one test case per request and pass,
/// with a failure per failed assertion (or one for a request that failed otherwise).
std::string junitReport(const RunReport& report);

} // namespace brindlet
