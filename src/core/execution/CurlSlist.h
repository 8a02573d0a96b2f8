#pragma once

#include <curl/curl.h>

namespace brindlet {

/// Sole owner of a libcurl string list (request headers); freed with its owner.
class CurlSlist {
public:
    CurlSlist() noexcept = default;
    ~CurlSlist() { curl_slist_free_all(m_list); }
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;
    CurlSlist(CurlSlist&& other) noexcept : m_list(other.m_list) { other.m_list = nullptr; }
    CurlSlist& operator=(CurlSlist&& other) noexcept
    {
        if (this != &other) {
            curl_slist_free_all(m_list);
            m_list = other.m_list;
            other.m_list = nullptr;
        }
        return *this;
    }

    /// Appends a copy of `line`; false when libcurl could not allocate it (the list is unchanged).
    bool append(const char* line) noexcept
    {
        curl_slist* grown = curl_slist_append(m_list, line);
        if (!grown)
            return false;
        m_list = grown;
        return true;
    }

    curl_slist* get() const noexcept { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

} // namespace brindlet
