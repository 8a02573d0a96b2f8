#pragma once

// How the response viewer words and colours what it shows: pure functions over the response's
// parts, so the rules can be checked without drawing anything.

#include "core/model/Json.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brindlet {

struct JsonLayout;

/// The colour family of a tag or figure.
enum class Tone { Neutral, Success, Processing, Warning, Error };

/// Bodies longer than this many characters are neither parsed nor reshaped when copied.
inline constexpr std::size_t kMaxParsedBodyChars = 1'000'000;
/// Bodies nested deeper than this are shown as text: writing them out again would take a
/// stack frame per level.
inline constexpr std::size_t kMaxParsedNesting = 512;

/// The length of a UTF-8 text in UTF-16 units, the measure of the character limits here.
std::size_t utf16Length(std::string_view utf8);

/// The status tag: 2xx success, 3xx processing, 4xx warning, 5xx and above error, else neutral.
Tone statusTone(int status);
/// The time tag: success up to 1000 ms, warning above, error above 3000 ms.
Tone timeTone(std::int64_t timeMs);
/// The summary's time figure: success below 500 ms, warning below 1500 ms, error otherwise.
Tone summaryTimeTone(std::int64_t timeMs);
/// The summary's status figure: success for 2xx, error from 400, warning otherwise.
Tone summaryStatusTone(int status);

/// "512 B", "1.50 KB", "2.00 MB": kilobytes above 1024 bytes, megabytes above 1048576.
QString formatSize(std::int64_t bytes);
/// The summary's size figure and unit: ("1.50", "KB"), ("512", "B").
std::pair<QString, QString> sizeFigure(std::int64_t bytes);
/// "1,536 bytes".
QString exactByteCount(std::int64_t bytes);
/// The reason phrase the summary shows under a few common statuses; empty for the rest.
QString statusText(int status);

/// Whether a body is to be read as JSON: a "content-type" naming application/json, or a text
/// that starts and ends like an object or a list (white space aside).
bool looksLikeJson(std::string_view body, const Json& headers);

/// What "Copy Response" puts on the clipboard: the payload of an echo service's answer (its
/// `json` member, or its `data` text) when there is one, else the body re-indented, else the
/// body unchanged. `layout` is the body laid out, when it is JSON and was laid out.
std::string responseCopyText(std::string_view body, const JsonLayout* layout);

/// A proposed variable name: upper case, every character other than A-Z and 0-9 as "_".
QString variableNameFor(const QString& key);

/// The "content-type" header up to its first ";", or "Not specified".
QString contentTypeSummary(const Json& headers);
/// The name offered when a response is saved to a file: the one the server gave in
/// "content-disposition", else "response" with the extension of its media type.
QString responseFileName(const Json& headers, bool binary);
/// One header as one text: a list (several Set-Cookie headers) joined by ", ".
QString headerText(const Json& headers, std::string_view name);

} // namespace brindlet
