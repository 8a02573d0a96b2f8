#include "core/model/Json.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brindlet {

namespace {

// Builds the document bottom-up: a container's members are gathered first and moved into it
// once it is complete. The DOM parser inserts each member into the object being filled, and
// since an ordered object's entries have const keys, every time that object grows it copies the
// members already parsed, whole subtrees included, which makes large documents slow to read.
class DocumentBuilder {
public:
    Json take() { return std::move(m_root); }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
    bool string(std::string& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t)
    {
        if (!canOpen())
            return false;
        m_open.push_back({ true, {}, {}, {} });
        return true;
    }
    bool key(std::string& name)
    {
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object()
    {
        Container done = std::move(m_open.back());
        m_open.pop_back();
        Json object = objectOfMembers(std::move(done.members));
        return add(std::move(object));
    }
    bool start_array(std::size_t)
    {
        if (!canOpen())
            return false;
        m_open.push_back({ false, {}, {}, {} });
        return true;
    }
    bool end_array()
    {
        Container done = std::move(m_open.back());
        m_open.pop_back();
        return add(Json(Json::array_t(
            std::make_move_iterator(done.items.begin()), std::make_move_iterator(done.items.end()))));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        m_error = error.what();
        return false;
    }
    const std::optional<std::string>& error() const { return m_error; }

private:
    struct Container {
        bool isObject;
        std::string key;
        std::vector<std::pair<std::string, Json>> members;
        std::vector<Json> items;
    };

    bool canOpen()
    {
        if (m_open.size() < kMaxJsonNesting)
            return true;
        m_error = nestedTooDeeplyMessage();
        return false;
    }

    bool add(Json value)
    {
        if (m_open.empty())
            m_root = std::move(value);
        else if (Container& into = m_open.back(); into.isObject)
            into.members.emplace_back(std::move(into.key), std::move(value));
        else
            into.items.push_back(std::move(value));
        return true;
    }

    std::vector<Container> m_open;
    Json m_root;
    std::optional<std::string> m_error;
};

// nlohmann prefixes its messages with "[json.exception.parse_error.101] "; users need only the rest.
std::string withoutExceptionTag(std::string_view what)
{
    if (what.starts_with("[json.exception.")) {
        if (const auto end = what.find("] "); end != std::string_view::npos)
            what.remove_prefix(end + 2);
    }
    return std::string(what);
}

} // namespace

Json objectOfMembers(std::vector<std::pair<std::string, Json>> members)
{
    // The object's own insert compares each name with every member before it; names are matched
    // through a hash index instead and the members appended in order.
    std::unordered_map<std::string_view, std::size_t> firstPlace;
    firstPlace.reserve(members.size());
    std::vector<std::size_t> kept;
    kept.reserve(members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const auto [slot, inserted] = firstPlace.emplace(members[i].first, kept.size());
        if (inserted)
            kept.push_back(i);
        else
            kept[slot->second] = i;
    }
    Json object = Json::object();
    auto& into = object.get_ref<Json::object_t&>();
    into.reserve(kept.size());
    for (const std::size_t i : kept)
        into.emplace_back(std::move(members[i].first), std::move(members[i].second));
    return object;
}

std::string nestedTooDeeplyMessage()
{
    return "The document is nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
}

Result<Json> parseJson(std::string_view text)
{
    DocumentBuilder builder;
    try {
        Json::sax_parse(text, &builder);
    } catch (const Json::exception& e) {
        return std::unexpected(Error::make("invalid_json", withoutExceptionTag(e.what())));
    }
    if (builder.error()) {
        const std::string message = withoutExceptionTag(*builder.error());
        return std::unexpected(
            Error::make(message == nestedTooDeeplyMessage() ? "too_deep" : "invalid_json", message));
    }
    return builder.take();
}

std::string writeJsonFile(const Json& value)
{
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::string writeJsonCompact(const Json& value)
{
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace brindlet
