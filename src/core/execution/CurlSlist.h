#pragma once

#include "core/execution/CurlLibrary.h"

namespace brindlet {

/// Sole owner of a libcurl string list (request headers); freed with its owner.
class CurlSlist {
public:
    explicit CurlSlist(const CurlLibrary& curl) noexcept
        : m_curl(&curl)
    {
    }
    ~CurlSlist() { m_curl->slistFreeAll(m_list); }
    CurlSlist(const CurlSlist&) = delete;
    CurlSlist& operator=(const CurlSlist&) = delete;
    CurlSlist(CurlSlist&& other) noexcept
        : m_curl(other.m_curl)
        , m_list(other.m_list)
    {
        other.m_list = nullptr;
    }
    CurlSlist& operator=(CurlSlist&& other) noexcept
    {
        if (this != &other) {
            m_curl->slistFreeAll(m_list);
            m_curl = other.m_curl;
            m_list = other.m_list;
            other.m_list = nullptr;
        }
        return *this;
    }

    /// Appends a copy of `line`; false when libcurl could not allocate it (the list is unchanged).
    bool append(const char* line) noexcept
    {
        curl_slist* grown = m_curl->slistAppend(m_list, line);
        if (!grown)
            return false;
        m_list = grown;
        return true;
    }

    curl_slist* get() const noexcept { return m_list; }

private:
    const CurlLibrary* m_curl;
    curl_slist* m_list = nullptr;
};

} // namespace brindlet
