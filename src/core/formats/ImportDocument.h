#pragma once

#include "core/model/Error.h"
#include "core/model/Json.h"
#include "core/model/JsonOutline.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brindlet {

/// The values of an import document that were kept as text when it was read (see
/// `readImportDocument`), read back one at a time when a converter reaches them. Default
/// constructed, nothing is kept and every value is already whole.
class DeferredParts {
public:
    DeferredParts() = default;
    /// `text` is the whole document, which must outlive these parts.
    DeferredParts(std::string_view text, std::vector<JsonTextSpan> spans);

    bool empty() const { return m_spans.empty(); }

    /// Whether `value` is the placeholder of a part kept as text.
    static bool isKept(const Json& value) { return value.is_binary(); }

    /// The value the placeholder `kept` stands for, read from its text.
    Json read(const Json& kept) const;

    /// `value` whole: itself when neither it nor one of its members is kept as text, else a copy
    /// in `storage` with those read back.
    const Json& whole(const Json& value, Json& storage) const;

    /// The whole document of which `outline` was read: `outline` itself when nothing was kept,
    /// else the text read again into `storage`.
    const Json& wholeDocument(const Json& outline, Json& storage) const;

private:
    std::string_view m_text;
    std::vector<JsonTextSpan> m_spans;
};

/// An import text read once, for detection and conversion alike: the outline of the document,
/// in which each OpenAPI path item and component and each Postman request (with its saved
/// responses and scripts) is kept as text until a converter reads it, so that a large document
/// never lives as one tree. A YAML document is read whole.
struct ImportDocument {
    Json outline;
    DeferredParts parts;
    /// The cleaned text, when cleaning had to change more than its ends.
    std::unique_ptr<std::string> cleaned;
};

/// Reads an import text as `parseImportText` does (cleaned, JSON or else YAML, with its errors).
/// The document refers to `text`, which must outlive it.
Result<ImportDocument> readImportDocument(std::string_view text);

} // namespace brindlet
