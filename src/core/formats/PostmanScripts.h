#pragma once

// Test scripts of collections from other clients, turned into assertions and captures, and back.
// Only the common, declarative patterns are read; anything else is kept as text, never run.

#include "core/model/Checks.h"

#include <string>
#include <vector>

namespace brindlet {

struct ConvertedScript {
    std::vector<Assertion> assertions;
    std::vector<Capture> captures;
    /// The lines that did not become rows, as they were written.
    std::vector<std::string> unconverted;
};

/// Reads the lines of a test script: `pm.response.to.have.status(200)`, `pm.expect(…).to.eql(…)`
/// on the status, time, a header or a JSON value, `pm.environment.set("x", …)` of a JSON value or
/// a header, inside `pm.test("name", …)` blocks (each assertion is named after its block).
ConvertedScript convertTestScript(const std::vector<std::string>& lines);

/// The script that `convertTestScript` reads back as the same rows: one `pm.test` block per
/// assertion, then one line per capture.
std::vector<std::string> writeTestScript(
    const std::vector<Assertion>& assertions, const std::vector<Capture>& captures);

} // namespace brindlet
