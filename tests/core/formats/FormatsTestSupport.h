#pragma once

// Helpers shared by the format tests: a compact view of a request for table comparisons, a saver
// that records what it was offered, and the fixture reader.

#include "core/formats/TextFileSaver.h"
#include "core/model/Json.h"
#include "core/model/Request.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brindlet::test {

inline Json describeRows(const std::vector<KeyValueRow>& rows, std::string_view separator)
{
    Json out = Json::array();
    for (const auto& row : rows)
        out.push_back(row.key + std::string(separator) + row.value + (row.enabled ? "" : " (disabled)"));
    return out;
}

/// The members of a request a reader decides, without its id, in a compact form for tables:
/// rows as "key: value" or "key=value" texts, and only the body member its type uses.
inline Json describe(const Request& request)
{
    Json view;
    view["method"] = request.method;
    view["url"] = request.url;
    view["params"] = describeRows(request.params, "=");
    view["headers"] = describeRows(request.headers, ": ");
    view["bodyType"] = request.bodyType;
    const RequestBody& body = request.body;
    if (request.bodyType == "json")
        view["body"] = body.json.value_or("{}");
    else if (request.bodyType == "raw")
        view["body"] = body.raw.value_or("");
    else if (request.bodyType == "binary" && body.binaryUrlEncoded)
        view["body"] = *body.binaryUrlEncoded + "@" + body.binaryPath.value_or("") + " [url-encoded]";
    else if (request.bodyType == "binary")
        view["body"] = body.binaryPath.value_or("");
    else if (request.bodyType == "x-www-form-urlencoded")
        view["body"] = describeRows(body.urlencoded.value_or(std::vector<KeyValueRow> {}), "=");
    else if (request.bodyType == "form-data") {
        Json rows = Json::array();
        for (const auto& row : body.formData.value_or(std::vector<FormDataRow> {}))
            rows.push_back(row.type == "file"
                    ? row.key + "=@" + row.value + " as " + row.fileName.value_or("?")
                    : row.key + "=" + row.value);
        view["body"] = rows;
    }
    if (request.auth)
        view["auth"] = *request.auth;
    if (request.settings)
        view["settings"] = *request.settings;
    return view;
}

/// A saver that keeps every file offered to it.
class RecordingSaver : public TextFileSaver {
public:
    void downloadTextFile(
        std::string_view text, std::string_view fileName, std::string_view mediaType) override
    {
        files.push_back({ std::string(text), std::string(fileName), std::string(mediaType) });
    }

    std::vector<TextFile> files;
};

inline std::string readFixture(const std::string& name)
{
    std::ifstream in(std::string(BRINDLET_FIXTURES_DIR) + "/formats/" + name, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

} // namespace brindlet::test
