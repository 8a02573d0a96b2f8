#include "core/formats/ImportDocument.h"

#include "core/formats/ImportFormats.h"
#include "core/formats/TextUtil.h"
#include "core/formats/YamlReader.h"

#include <algorithm>
#include <span>
#include <utility>

namespace brindlet {
namespace {

// The parts converters take one at a time: each path item and each component of an OpenAPI
// document, and the request, saved responses and scripts of each Postman item, in folders of any
// depth. Other formats have no such places, and a document of another format that does is read
// again whole (`wholeDocument`).
bool keptAsText(std::span<const JsonPathStep> path)
{
    const auto named = [&](std::size_t level, std::string_view key) {
        return !path[level].inList && path[level].key == key;
    };
    if (path.size() == 2 && named(0, "paths") && !path[1].inList)
        return true;
    if (path.size() == 3 && named(0, "components") && !path[1].inList && !path[2].inList)
        return true;
    if (path.size() < 3 || path.size() % 2 == 0 || path.back().inList)
        return false;
    const std::string_view last = path.back().key;
    if (last != "request" && last != "response" && last != "event")
        return false;
    for (std::size_t level = 0; level + 1 < path.size(); level += 2) {
        if (!named(level, "item") || !path[level + 1].inList)
            return false;
    }
    return true;
}

bool isRemovedControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The text `cleanImportText` gives, copied only when a character inside has to go.
std::string_view cleanedText(std::string_view text, std::unique_ptr<std::string>& copy)
{
    std::string_view view = text;
    if (view.starts_with("\xEF\xBB\xBF"))
        view.remove_prefix(3);
    if (std::none_of(view.begin(), view.end(), isRemovedControl))
        return trim(view);
    copy = std::make_unique<std::string>(cleanImportText(text));
    return *copy;
}

} // namespace

DeferredParts::DeferredParts(std::string_view text, std::vector<JsonTextSpan> spans)
    : m_text(text)
    , m_spans(std::move(spans))
{
}

Json DeferredParts::read(const Json& kept) const
{
    const JsonTextSpan& span = m_spans.at(kept.get_binary().subtype());
    // The text was read once already, so it reads again.
    return parseJson(m_text.substr(span.begin, span.end - span.begin)).value();
}

const Json& DeferredParts::whole(const Json& value, Json& storage) const
{
    if (isKept(value)) {
        storage = read(value);
        return storage;
    }
    if (!value.is_object())
        return value;
    const auto& members = value.get_ref<const Json::object_t&>();
    if (std::none_of(
            members.begin(), members.end(), [](const auto& member) { return isKept(member.second); }))
        return value;
    storage = Json::object();
    auto& into = storage.get_ref<Json::object_t&>();
    into.reserve(members.size());
    for (const auto& [key, member] : members)
        into.emplace_back(key, isKept(member) ? read(member) : member);
    return storage;
}

const Json& DeferredParts::wholeDocument(const Json& outline, Json& storage) const
{
    if (empty())
        return outline;
    storage = parseJson(m_text).value();
    return storage;
}

Result<ImportDocument> readImportDocument(std::string_view text)
{
    ImportDocument document;
    const std::string_view cleaned = cleanedText(text, document.cleaned);
    std::vector<JsonTextSpan> spans;
    auto outline = parseJsonOutline(cleaned, keptAsText, spans);
    if (outline) {
        document.outline = std::move(*outline);
        document.parts = DeferredParts(cleaned, std::move(spans));
        return document;
    }
    auto yaml = parseYamlAfterJson(cleaned, outline.error());
    if (!yaml)
        return std::unexpected(yaml.error());
    document.outline = std::move(*yaml);
    return document;
}

} // namespace brindlet
