#include "ui/response/ResponseFormat.h"

#include "core/model/Response.h"
#include "ui/response/JsonLayout.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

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

std::string indented(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t length = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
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
    case 200: return QStringLiteral("OK");
    case 201: return QStringLiteral("Created");
    case 204: return QStringLiteral("No Content");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 500: return QStringLiteral("Server Error");
    default: return {};
    }
}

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

std::optional<Json> parseJsonBody(std::string_view body, const Json& headers)
{
    if (utf16Length(body) > kMaxParsedBodyChars)
        return std::nullopt;
    if (!looksLikeJson(body, headers) || jsonNestingDepth(body) > kMaxParsedNesting)
        return std::nullopt;
    auto parsed = parseJson(body);
    if (!parsed)
        return std::nullopt;
    return std::move(*parsed);
}

std::string responseCopyText(std::string_view body, const std::optional<Json>& parsed)
{
    if (!parsed)
        return std::string(body);
    const Json& value = *parsed;
    if (value.is_object()) {
        if (const auto json = value.find("json");
            json != value.end() && (json->is_object() || json->is_array() || json->is_null()))
            return indented(*json);
        if (const auto data = value.find("data"); data != value.end() && data->is_string()) {
            const std::string& text = data->get_ref<const std::string&>();
            if (std::any_of(text.begin(), text.end(), [](char c) { return !isSpace(c); })) {
                if (auto inner = parseJson(text))
                    return indented(*inner);
                return text;
            }
        }
    }
    return indented(value);
}

bool isEmptyLike(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null: return true;
    case Json::value_t::boolean: return !value.get<bool>();
    case Json::value_t::string: return value.get_ref<const std::string&>().empty();
    case Json::value_t::object:
    case Json::value_t::array: return value.empty();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return value.get<double>() == 0.0;
    default: return false;
    }
}

QString variableNameFor(const QString& key)
{
    QString name = key.toUpper();
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        if (!((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')))
            c = QLatin1Char('_');
    }
    return name;
}

std::string numberText(const Json& value)
{
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // Whole numbers read as integers, as they were most likely written.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e21) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.0f", number);
            return buffer;
        }
    }
    return value.dump();
}

QString scalarText(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get_ref<const std::string&>());
    if (value.is_number())
        return QString::fromStdString(numberText(value));
    return QString::fromStdString(value.dump());
}

QString contentTypeSummary(const Json& headers)
{
    const std::vector<std::string> values = headerValues(headers, "content-type");
    if (values.empty())
        return QCoreApplication::translate("ResponseViewer", "Not specified");
    const std::string& type = values.front();
    return QString::fromStdString(type.substr(0, type.find(';')));
}

QString headerText(const Json& headers, std::string_view name)
{
    QStringList parts;
    for (const std::string& value : headerValues(headers, name))
        parts << QString::fromStdString(value);
    return parts.join(QStringLiteral(", "));
}

} // namespace brindlet
