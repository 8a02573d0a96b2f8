#include "core/model/Json.h"

#include "core/model/JsonOutline.h"

#include <cstddef>
#include <iterator>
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
// Given a `keepAsText` choice, the containers it picks are passed over and left as placeholders
// holding the place of their text.
class DocumentBuilder {
public:
    DocumentBuilder() = default;

    // `cursor` is the reader's position, just past the last character it took from `text`.
    DocumentBuilder(JsonKeepAsText keepAsText, std::vector<JsonTextSpan>& spans, std::string_view text,
        const char* const& cursor)
        : m_keepAsText(keepAsText)
        , m_spans(&spans)
        , m_text(text.data())
        , m_cursor(&cursor)
    {
        m_open.reserve(kMaxJsonNesting);
    }

    Json take() { return std::move(m_root); }

    bool null() { return m_passing ? passed() : add(Json(nullptr)); }
    bool boolean(bool value) { return m_passing ? passed() : add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return m_passing ? passed() : add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return m_passing ? passed() : add(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&)
    {
        return m_passing ? passed() : add(Json(value));
    }
    bool string(std::string& value) { return m_passing ? passed() : add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return m_passing ? passed() : add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool key(std::string& name)
    {
        if (m_passing)
            return passed();
        m_open.back().key = std::move(name);
        return true;
    }
    bool end_object()
    {
        if (m_passing)
            return closePassed(Json::object());
        Container done = std::move(m_open.back());
        m_open.pop_back();
        leave();
        Json object = objectOfMembers(std::move(done.members));
        return add(std::move(object));
    }
    bool start_array(std::size_t) { return open(false); }
    bool end_array()
    {
        if (m_passing)
            return closePassed(Json::array());
        Container done = std::move(m_open.back());
        m_open.pop_back();
        leave();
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

    bool open(bool isObject)
    {
        if (m_open.size() + m_passing >= kMaxJsonNesting) {
            m_error = nestedTooDeeplyMessage();
            return false;
        }
        if (m_passing) {
            ++m_passing;
            return passed();
        }
        if (m_keepAsText && !m_open.empty()) {
            // The step names the parent's current key, which stays put while this container is open:
            // the stack never reallocates (it is reserved to the nesting limit).
            const Container& parent = m_open.back();
            m_path.push_back(
                { parent.isObject ? std::string_view(parent.key) : std::string_view(), !parent.isObject });
            if (m_keepAsText(m_path)) {
                m_path.pop_back();
                m_passing = 1;
                m_passedSomething = false;
                m_passedBegin = position() - 1;
                return true;
            }
        }
        m_open.push_back({ isObject, {}, {}, {} });
        return true;
    }

    void leave()
    {
        if (!m_path.empty() && m_path.size() >= m_open.size())
            m_path.pop_back();
    }

    bool passed()
    {
        m_passedSomething = true;
        return true;
    }

    // An empty container is kept as itself: a placeholder would hide that it is empty.
    bool closePassed(Json empty)
    {
        if (--m_passing > 0)
            return true;
        if (!m_passedSomething)
            return add(std::move(empty));
        m_spans->push_back({ m_passedBegin, position() });
        return add(Json::binary({}, m_spans->size() - 1));
    }

    std::size_t position() const { return static_cast<std::size_t>(*m_cursor - m_text); }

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
    // The step into each open container below the root.
    std::vector<JsonPathStep> m_path;
    Json m_root;
    std::optional<std::string> m_error;

    JsonKeepAsText m_keepAsText = nullptr;
    std::vector<JsonTextSpan>* m_spans = nullptr;
    const char* m_text = nullptr;
    const char* const* m_cursor = nullptr;
    // How deep the reader is inside a container kept as text; 0 when building.
    std::size_t m_passing = 0;
    bool m_passedSomething = false;
    std::size_t m_passedBegin = 0;
};

// A character iterator that publishes how far the JSON reader has read, so that the builder can
// note where a container's text begins and ends.
class PositionIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The reading end: it moves `cursor`, which the builder watches.
    explicit PositionIterator(const char** cursor)
        : m_cursor(cursor)
    {
    }
    // The end of the text.
    explicit PositionIterator(const char* end)
        : m_end(end)
    {
    }

    reference operator*() const { return **m_cursor; }
    PositionIterator& operator++()
    {
        ++*m_cursor;
        return *this;
    }
    bool operator==(const PositionIterator& other) const { return at() == other.at(); }

private:
    const char* at() const { return m_cursor ? *m_cursor : m_end; }

    const char** m_cursor = nullptr;
    const char* m_end = nullptr;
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

namespace {

// Runs `read` (which feeds the text to `builder`) and turns what went wrong into an Error.
template <typename Read> Result<Json> built(DocumentBuilder& builder, Read&& read)
{
    try {
        read();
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

} // namespace

Result<Json> parseJson(std::string_view text)
{
    DocumentBuilder builder;
    return built(builder, [&] { Json::sax_parse(text, &builder); });
}

Result<Json> parseJsonOutline(
    std::string_view text, JsonKeepAsText keepAsText, std::vector<JsonTextSpan>& spans)
{
    const char* cursor = text.data();
    DocumentBuilder builder(keepAsText, spans, text, cursor);
    return built(builder, [&] {
        Json::sax_parse(PositionIterator(&cursor), PositionIterator(text.data() + text.size()), &builder);
    });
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
