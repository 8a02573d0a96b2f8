/*
 * Supplies the wording for the request import dialog, one set of texts for each paste format. A
 * single function picks the set and returns it by value, with no state kept between calls.
 * Sentences and headings go through translation, while the sample snippets are fixed text and look
 * the same in every language.
 */
#include "ui/transfer/RequestImportHelp.h"

#include <QCoreApplication>

namespace brindlet {

namespace {

// Stands in for QObject::tr(), which free functions lack. The context string is the key for
// finding the translations, so changing it would lose them.
QString tr(const char* text)
{
    return QCoreApplication::translate("brindlet::RequestImportHelp", text);
}

// In a raw string the backslashes at the line ends stay in the text, where a shell reads them as
// line continuations. The three samples describe the same call, a POST to /users with a name and
// an email, so a change to one belongs in the others too.
const char* const kCurlExample = R"(curl -X POST https://api.example.com/users \
  -H "Content-Type: application/json" \
  -d '{"name": "Jane Doe", "email": "jane@example.com"}')";

// The \" sequences are part of the sample: the body is JSON held inside a JSON string, and the raw
// literal keeps its escapes as written.
const char* const kPostmanExample = R"({
  "name": "Example Request",
  "request": {
    "method": "POST",
    "header": [
      { "key": "Content-Type", "value": "application/json" }
    ],
    "body": {
      "mode": "raw",
      "raw": "{\"name\": \"Jane Doe\", \"email\": \"jane@example.com\"}"
    },
    "url": {
      "raw": "https://api.example.com/users",
      "protocol": "https",
      "host": ["api", "example", "com"],
      "path": ["users"]
    }
  }
})";

const char* const kOpenApiExample = R"({
  "openapi": "3.0.0",
  "paths": {
    "/users": {
      "post": {
        "summary": "Create a user",
        "requestBody": {
          "content": {
            "application/json": {
              "schema": {
                "type": "object",
                "properties": {
                  "name": { "type": "string" },
                  "email": { "type": "string" }
                }
              },
              "example": { "name": "Jane Doe", "email": "jane@example.com" }
            }
          }
        },
        "responses": { "201": { "description": "User created" } }
      }
    }
  }
})";

} // namespace

// Only "postman" and "openapi" are tested for; anything else gets the cURL texts, the same
// fallback that the dialog's parser uses. Fields that a branch does not set stay empty, and the
// dialog hides the feature list when it has neither heading nor points.
RequestImportHelp requestImportHelp(const QString& format)
{
    RequestImportHelp help;
    if (format == QLatin1String("postman")) {
        help.intro
            = tr("You can paste a Postman Collection (v2.1) or a single request in JSON format to import it "
                 "into Brindlet.");
        help.exampleTitle = tr("Example for a single request:");
        help.example = QString::fromUtf8(kPostmanExample);
        help.placeholder = tr("Paste your Postman Collection or Request JSON here.");
    } else if (format == QLatin1String("openapi")) {
        help.intro
            = tr("You can paste a single OpenAPI path and operation in JSON or YAML format to import it as a "
                 "request.");
        help.exampleTitle = tr("Example (JSON):");
        help.example = QString::fromUtf8(kOpenApiExample);
        help.placeholder = tr("Paste your OpenAPI definition (JSON or YAML) here.");
    } else {
        help.intro = tr(
            "You can paste a cURL command (often copied from Chrome DevTools or other sources) to quickly "
            "create a request with the same properties.");
        help.listTitle = tr("Supported cURL features:");
        // The dialog shows these as bullet lines in this order, under the heading above.
        help.points = { tr("HTTP methods (GET, POST, PUT, DELETE, etc.)"), tr("Headers (-H, --header)"),
            tr("Request body (-d, --data, --data-raw)"), tr("Form data (-F)"),
            tr("URL-encoded data (--data-urlencode)"), tr("Basic authentication (-u, --user)"),
            tr("Bearer tokens (via Authorization header)") };
        help.exampleTitle = tr("Example:");
        help.example = QString::fromUtf8(kCurlExample);
        // Only the lead-in is translated. The command is appended outside tr(), so no translation
        // can alter it.
        help.placeholder = tr("Paste your cURL command here. Example: ")
            + QStringLiteral("curl -H \"Authorization: Bearer your-token\" https://api.example.com/users");
        help.tip = tr("Tip: You can copy cURL commands from browser DevTools (Network tab) or other API "
                      "documentation.");
        // Returns early because this tip is its own; going on would overwrite it with the shared
        // one below.
        return help;
    }
    // Shared by the other two formats, with the name in capitals: "postman" gives "imported
    // POSTMAN content".
    help.tip
        = tr("Tip: This will create a new request based on the imported %1 content.").arg(format.toUpper());
    return help;
}

} // namespace brindlet
