#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brindlet {

/// An ordered list of name/value pairs read from and written as application/x-www-form-urlencoded,
/// as the web's URLSearchParams. Names may repeat; order is kept.
class UrlSearchParams {
public:
    using Entry = std::pair<std::string, std::string>;

    UrlSearchParams() = default;
    explicit UrlSearchParams(std::vector<Entry> entries)
        : m_entries(std::move(entries))
    {
    }

    /// Reads `text` as application/x-www-form-urlencoded ("+" is a space, escapes are decoded,
    /// invalid UTF-8 becomes U+FFFD). A leading "?" is part of the first name, as in a URL's query.
    static UrlSearchParams parse(std::string_view text);

    /// Writes the list: names and values escaped (space as "+"), pairs joined by "&".
    std::string toString() const;

    void append(std::string name, std::string value);
    /// Replaces the first pair named `name` and drops the others, or appends when there is none.
    void set(std::string_view name, std::string value);
    /// Drops every pair named `name`.
    void remove(std::string_view name);
    /// Drops every pair named `name` whose value is `value`.
    void remove(std::string_view name, std::string_view value);
    std::optional<std::string> get(std::string_view name) const;
    std::vector<std::string> getAll(std::string_view name) const;
    bool has(std::string_view name) const;
    /// Orders the pairs by name (in UTF-16 code units, as the web does), keeping the order of equal names.
    void sort();

    const std::vector<Entry>& entries() const { return m_entries; }
    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }

    friend bool operator==(const UrlSearchParams&, const UrlSearchParams&) = default;

private:
    std::vector<Entry> m_entries;
};

} // namespace brindlet
