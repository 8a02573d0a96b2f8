/*
 * Derives the viewer's labels, tones, file names and clipboard text from a response's status,
 * time, size, headers and body. The functions keep no results between calls and need no set order;
 * they lean on headerValues() and mediaTypeOf() for headers and on the JSON scanner and layout for
 * bodies. responseCopyText() is the longest path: it looks for an echoed payload first and falls
 * back to the laid-out body.
 */
#include "ui/response/ResponseFormat.h"

#include "core/model/Response.h"
#include "ui/response/BodyKind.h"
#include "ui/response/JsonLayout.h"
#include "ui/response/JsonScanner.h"

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>

namespace brindlet {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of the form 10xxxxxx continue a character and add nothing; the others start one.
        // The emoji F0 9F 98 80 counts 1 for its first byte, 1 more below, and 0 for the rest: 2
        // units, as QString would hold it.
        if ((byte & 0xC0) != 0x80)
            ++length;
        if ((byte & 0xF8) == 0xF0)
            ++length; // four-byte sequences take a surrogate pair
    }
    return length;
}

Tone statusTone(int status)
{
    if (status >= 200 && status < 300)
        return Tone::Success;
    if (status >= 300 && status < 400)
        return Tone::Processing;
    if (status >= 400 && status < 500)
        return Tone::Warning;
    if (status >= 500)
        return Tone::Error;
    return Tone::Neutral;
}

Tone timeTone(std::int64_t timeMs)
{
    if (timeMs > 3000)
        return Tone::Error;
    if (timeMs > 1000)
        return Tone::Warning;
    return Tone::Success;
}

Tone summaryTimeTone(std::int64_t timeMs)
{
    if (timeMs < 500)
        return Tone::Success;
    if (timeMs < 1500)
        return Tone::Warning;
    return Tone::Error;
}

Tone summaryStatusTone(int status)
{
    if (status >= 200 && status < 300)
        return Tone::Success;
    if (status >= 400)
        return Tone::Error;
    return Tone::Warning;
}

std::pair<QString, QString> sizeFigure(std::int64_t bytes)
{
    // Strict comparisons keep the limits themselves in the smaller unit: 1024 gives "1024 B" and
    // 1048576 gives "1024.00 KB".
    if (bytes > 1048576)
        return { twoDecimals(static_cast<double>(bytes) / 1048576.0), QStringLiteral("MB") };
    if (bytes > 1024)
        return { twoDecimals(static_cast<double>(bytes) / 1024.0), QStringLiteral("KB") };
    return { QString::number(bytes), QStringLiteral("B") };
}

QString formatSize(std::int64_t bytes)
{
    const auto [figure, unit] = sizeFigure(bytes);
    return figure + QLatin1Char(' ') + unit;
}

QString exactByteCount(std::int64_t bytes)
{
    // The sign is taken off before grouping, or -123456 would come out as "-,123,456". For 1234567
    // the commas go in at 4 and then at 1: working from the right, an insertion does not shift the
    // places still to come.
    QString digits = QString::number(bytes < 0 ? -bytes : bytes);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    if (bytes < 0)
        digits.prepend(QLatin1Char('-'));
    return digits + QStringLiteral(" bytes");
}

QString statusText(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 201:
        return QStringLiteral("Created");
    case 204:
        return QStringLiteral("No Content");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 500:
        return QStringLiteral("Server Error");
    default:
        return {};
    }
}

// A matching header settles it without a look at the body. Otherwise only the outermost characters
// are compared, so "[oops]" counts as JSON here and prepareBody() relies on layoutJson() to reject
// it.
bool looksLikeJson(std::string_view body, const Json& headers)
{
    for (const std::string& type : headerValues(headers, "content-type")) {
        std::string lower = type;
        std::transform(lower.begin(), lower.end(), lower.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower.find("application/json") != std::string::npos)
            return true;
    }
    const auto first = std::find_if_not(body.begin(), body.end(), isSpace);
    if (first == body.end())
        return false;
    const auto last = std::find_if_not(body.rbegin(), body.rend(), isSpace);
    return (*first == '{' && *last == '}') || (*first == '[' && *last == ']');
}

std::string responseCopyText(std::string_view body, const JsonLayout* layout)
{
    if (layout == nullptr)
        return std::string(body);
    const auto reindented = [](std::string_view text) -> std::optional<std::string> {
        if (auto laidOut = layoutJson(text))
            return laidOut->text.toStdString();
        return std::nullopt;
    };
    using Kind = JsonScanner::Kind;
    // An object, a list or null under `json` is used at once; a string or number there is passed
    // over and `data` is tried. If re-indenting fails, the member is returned as it was written.
    if (const auto json = topLevelMember(body, "json", kMaxParsedNesting); json
        && (json->kind == Kind::BeginObject || json->kind == Kind::BeginArray || json->kind == Kind::Null))
        return reindented(json->text).value_or(std::string(json->text));
    // `data` carries text inside a JSON string, so it is decoded first: "{\"a\":1}" becomes
    // {"a":1}, which is then re-indented. Text that is not JSON is copied as decoded, and blank
    // text falls through to the whole body.
    if (const auto data = topLevelMember(body, "data", kMaxParsedNesting);
        data && data->kind == Kind::String) {
        if (auto text = decodeJsonString(data->text);
            text && std::any_of(text->begin(), text->end(), [](char c) { return !isSpace(c); }))
            return reindented(*text).value_or(*text);
    }
    return layout->text.toStdString();
}

QString variableNameFor(const QString& key)
{
    // Digits stay even in first place and each other character becomes one underscore: "user.id-2"
    // gives "USER_ID_2".
    QString name = key.toUpper();
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            c = QLatin1Char('_');
    }
    return name;
}

QString contentTypeSummary(const Json& headers)
{
    const std::vector<std::string> values = headerValues(headers, "content-type");
    if (values.empty())
        return QCoreApplication::translate("ResponseViewer", "Not specified");
    const std::string& type = values.front();
    return QString::fromStdString(type.substr(0, type.find(';')));
}

QString responseFileName(const Json& headers, bool binary)
{
    for (const std::string& disposition : headerValues(headers, "content-disposition")) {
        static const QRegularExpression filename(
            QStringLiteral("filename\\s*=\\s*(?:\"([^\"]*)\"|([^;\\s]+))"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = filename.match(QString::fromStdString(disposition));
        // Only the last part of the name: a server must not choose the folder.
        const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        // Group 1 is the quoted form and group 2 the bare one. "a/b\c.txt" is cut at both kinds of
        // separator to "c.txt"; a name that ends up empty, "." or ".." is passed over and the next
        // header is tried.
        const QString base = name.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
        if (!base.isEmpty() && base != QLatin1String(".") && base != QLatin1String(".."))
            return base;
    }
    // No usable name was given: the media type picks the extension, and an unknown type ends in
    // "bin" or "txt" according to `binary`.
    const QMimeType type = QMimeDatabase().mimeTypeForName(QString::fromStdString(mediaTypeOf(headers)));
    QString suffix = type.isValid() ? type.preferredSuffix() : QString();
    if (suffix.isEmpty())
        suffix = binary ? QStringLiteral("bin") : QStringLiteral("txt");
    return QStringLiteral("response.") + suffix;
}

QString headerText(const Json& headers, std::string_view name)
{
    QStringList parts;
    for (const std::string& value : headerValues(headers, name))
        parts << QString::fromStdString(value);
    return parts.join(QStringLiteral(", "));
}

} // namespace brindlet
