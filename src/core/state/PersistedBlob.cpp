/*
 * Turns the persisted sections into one JSON object and back. On the way out each section is
 * dumped to compact JSON, quoted as a JSON string and joined with the other members into the blob.
 * On the way in the outer object is split into named texts, each known section is parsed into its
 * own type, and its quoted form is kept beside it for the next write. Helpers below report a bad
 * section by throwing; decodeBlob turns that into an error result.
 */
#include "core/state/PersistedBlob.h"

#include <stdexcept>

#include "core/model/JsonRecord.h"
#include "core/state/TextMembers.h"

namespace brindlet {
namespace {

std::string compact(const Json& json)
{
    // A text that is not valid UTF-8 (a pasted binary body) is stored with U+FFFD rather than
    // making the whole write fail.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A text as a JSON string: quoted, with what JSON escapes escaped.
std::string quoted(std::string text)
{
    // For example {"a":1} becomes "{\"a\":1}", outer quotes included, ready to stand as a member's
    // value.
    return compact(Json(std::move(text)));
}

// Throws on text that is not JSON, as the conversion does on a wrong shape, so the caller can add
// the section's name to both in one place. The value is assigned last, so a failure leaves `out`
// as it was.
template <typename T> void readSection(const std::string& text, std::optional<T>& out)
{
    Result<Json> parsed = parseJson(text);
    if (!parsed)
        throw std::runtime_error(parsed.error().message);
    out = parsed->template get<T>();
}

Error unreadable(std::string message)
{
    return Error::make("unreadable_state", std::move(message));
}

// The members of the outer object through the general reader, for a text the fast one declines:
// either it is still an object of texts (white space or a repeated name it leaves to this one)
// or the message says what is wrong.
Result<TextMembers> generalTextMembers(std::string_view text)
{
    Result<Json> parsed = parseJson(text);
    if (!parsed)
        return std::unexpected(unreadable("the stored state is not JSON: " + parsed.error().message));
    if (!parsed->is_object())
        return std::unexpected(unreadable("the stored state is not a JSON object"));
    TextMembers members;
    for (auto& [name, value] : parsed->items()) {
        if (!value.is_string())
            return std::unexpected(unreadable("the stored member \"" + name + "\" is not a text"));
        // The text is moved out of the parsed tree, which is local and dropped afterwards. The
        // third field stays empty because there is no quoted form to reuse; decodeBlob then quotes
        // the text again.
        members.push_back({ name, std::move(value.get_ref<std::string&>()), {} });
    }
    return members;
}

} // namespace

std::string encodeSection(const State& state, Section section)
{
    switch (section) {
    case Section::Request:
        return compact(state.request);
    case Section::Environment:
        return compact(state.environment);
    case Section::Collection:
        return compact(state.collection);
    case Section::Ui:
        return compact(state.ui);
    case Section::History:
        return compact(state.history);
    case Section::Favorites:
        return compact(state.favorites);
    case Section::CookieJar:
        return compact(state.cookieJar);
    case Section::Recents:
        return compact(state.recents);
    case Section::WorkspaceSync:
        return compact(state.workspaceSync);
    // This section has no stored form here and yields an empty text.
    case Section::ResponseBodyCache:
        break;
    }
    return {};
}

std::string stageSection(const State& state, Section section)
{
    return quoted(encodeSection(state, section));
}

std::string composeBlob(
    const StagedSections& staged, const std::vector<std::pair<std::string, std::string>>& otherMembers)
{
    // Only an estimate to avoid regrowing the string. Staged texts are already escaped; the other
    // members are not, so an eighth is added for escapes: a 3-character name with an 80-character
    // text counts 3 + 80 + 10 + 8 = 101.
    std::size_t size = 64;
    for (const std::string& text : staged)
        size += text.size() + 24;
    for (const auto& [name, text] : otherMembers)
        size += name.size() + text.size() + text.size() / 8 + 8;
    std::string blob;
    blob.reserve(size);
    // Takes a value that is already quoted. The first call opens the object and later ones add a
    // comma, so the closing brace relies on at least one member, which `_persist` guarantees.
    const auto member = [&](std::string_view name, std::string_view quotedText) {
        blob += blob.empty() ? "{" : ",";
        blob += quoted(std::string(name));
        blob += ':';
        blob += quotedText;
    };
    for (std::size_t i = 0; i < staged.size(); ++i)
        member(sectionName(kPersistedSections[i]), staged[i]);
    for (const auto& [name, text] : otherMembers)
        member(name, quoted(text));
    member("_persist", quoted(std::string(kPersistMemberText)));
    blob += '}';
    return blob;
}

Result<PersistedSections> decodeBlob(std::string_view text)
{
    std::optional<TextMembers> members = readTextMembers(text);
    if (!members) {
        Result<TextMembers> general = generalTextMembers(text);
        if (!general)
            return std::unexpected(general.error());
        members = std::move(*general);
    }

    PersistedSections sections;
    // The first section that fails ends the whole read, so a caller gets either all the members or
    // an error, not a part of them.
    for (auto& [name, value, stored] : *members) {
        try {
            if (name == "request")
                readSection(value, sections.request);
            else if (name == "environment")
                readSection(value, sections.environment);
            else if (name == "collection")
                readSection(value, sections.collection);
            else if (name == "ui")
                readSection(value, sections.ui);
            else if (name == "history")
                readSection(value, sections.history);
            else if (name == "favorites")
                readSection(value, sections.favorites);
            else if (name == "cookieJar")
                readSection(value, sections.cookieJar);
            else if (name == "recents")
                readSection(value, sections.recents);
            else if (name == "workspaceSync")
                readSection(value, sections.workspaceSync);
            else if (name != "_persist")
                sections.otherMembers.emplace_back(name, std::move(value));
            for (std::size_t i = 0; i < kPersistedSections.size(); ++i) {
                // `value` is still whole for a known section, since readSection only reads it; it
                // was moved away only for an unknown member, whose name matches no section here.
                // The stored form is copied, so the result does not point into `text`.
                if (name == sectionName(kPersistedSections[i]))
                    sections.texts[i] = stored.empty() ? quoted(std::move(value)) : std::string(stored);
            }
        } catch (const RecordError& e) {
            return std::unexpected(unreadable(
                "the stored section \"" + name + "\" is malformed at " + e.path() + ": " + e.reason()));
        } catch (const std::exception& e) {
            return std::unexpected(
                unreadable("the stored section \"" + name + "\" is malformed: " + e.what()));
        }
    }
    return sections;
}

} // namespace brindlet
