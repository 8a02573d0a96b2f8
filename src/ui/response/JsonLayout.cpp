#include "ui/response/JsonLayout.h"

#include "ui/response/ResponseFormat.h"

namespace brindlet {

namespace {

using Ink = TextView::Tone;

class Writer {
public:
    explicit Writer(JsonLayout& out)
        : m_out(out)
    {
    }

    void append(const QString& piece, Ink tone, int scalar = -1)
    {
        const qsizetype start = m_out.text.size();
        m_out.text += piece;
        if (tone != Ink::Plain)
            m_out.spans.push_back({ start, m_out.text.size(), tone, scalar });
    }

    void plain(QLatin1String piece) { m_out.text += piece; }
    void indent(std::size_t width) { m_out.text += QString(static_cast<qsizetype>(width), QLatin1Char(' ')); }

    /// Writes a scalar and answers its tone, which a following comma takes.
    Ink scalar(const Json& value, std::string key)
    {
        const int index = static_cast<int>(m_out.scalars.size());
        m_out.scalars.push_back({ &value, std::move(key) });
        switch (value.type()) {
        case Json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            append(QLatin1Char('"') + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                    + QLatin1Char('"'),
                Ink::String, index);
            return Ink::String;
        }
        case Json::value_t::boolean:
            append(value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false"), Ink::Boolean, index);
            return Ink::Boolean;
        case Json::value_t::null: append(QStringLiteral("null"), Ink::Null, index); return Ink::Null;
        default: append(QString::fromStdString(numberText(value)), Ink::Number, index); return Ink::Number;
        }
    }

private:
    JsonLayout& m_out;
};

bool isContainer(const Json& value)
{
    return value.is_object() || value.is_array();
}

QString emptyContainer(const Json& value)
{
    return value.is_object() ? QStringLiteral("{}") : QStringLiteral("[]");
}

struct Frame {
    const Json* node;
    Json::const_iterator it;
    std::size_t index = 0;
    std::size_t level = 0;
    bool trailingComma = false;
};

} // namespace

JsonLayout layoutJson(const Json& value)
{
    JsonLayout out;
    Writer writer(out);
    if (!isContainer(value)) {
        writer.scalar(value, "root");
        return out;
    }
    if (value.empty()) {
        writer.append(emptyContainer(value), Ink::Bracket);
        return out;
    }

    std::vector<Frame> stack;
    writer.append(value.is_object() ? QStringLiteral("{") : QStringLiteral("["), Ink::Bracket);
    writer.plain(QLatin1String("\n"));
    stack.push_back({ &value, value.cbegin(), 0, 0, false });
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.it == frame.node->cend()) {
            const Frame done = frame;
            stack.pop_back();
            writer.indent(done.level * 2);
            writer.append(done.node->is_object() ? QStringLiteral("}") : QStringLiteral("]"), Ink::Bracket);
            if (done.trailingComma)
                writer.plain(QLatin1String(","));
            if (!stack.empty())
                writer.plain(QLatin1String("\n"));
            continue;
        }
        const Json& member = *frame.it;
        std::string key = frame.node->is_object() ? frame.it.key() : std::to_string(frame.index);
        ++frame.it;
        ++frame.index;
        const bool last = frame.it == frame.node->cend();
        const std::size_t level = frame.level;
        writer.indent(level * 2 + 2);
        if (frame.node->is_object()) {
            writer.append(QLatin1Char('"') + QString::fromStdString(key) + QLatin1Char('"'), Ink::Member);
            writer.append(QStringLiteral(": "), Ink::Punctuation);
        }
        if (!isContainer(member)) {
            const Ink tone = writer.scalar(member, std::move(key));
            if (!last)
                writer.append(QStringLiteral(","), tone);
            writer.plain(QLatin1String("\n"));
        } else if (member.empty()) {
            writer.append(emptyContainer(member), Ink::Bracket);
            if (!last)
                writer.plain(QLatin1String(","));
            writer.plain(QLatin1String("\n"));
        } else {
            writer.append(member.is_object() ? QStringLiteral("{") : QStringLiteral("["), Ink::Bracket);
            writer.plain(QLatin1String("\n"));
            stack.push_back({ &member, member.cbegin(), 0, level + 1, !last });
        }
    }
    return out;
}

std::size_t jsonNestingDepth(std::string_view text)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace brindlet
