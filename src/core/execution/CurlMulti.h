#pragma once

#include <curl/curl.h>

namespace brindlet {

/// Sole owner of one libcurl multi handle; easy handles must be removed before it goes.
class CurlMulti {
public:
    CurlMulti() noexcept : m_handle(curl_multi_init()) {}
    ~CurlMulti() { reset(); }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    CurlMulti(CurlMulti&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    CurlMulti& operator=(CurlMulti&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = other.m_handle;
            other.m_handle = nullptr;
        }
        return *this;
    }

    CURLM* get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

private:
    void reset() noexcept
    {
        if (m_handle)
            curl_multi_cleanup(m_handle);
        m_handle = nullptr;
    }

    CURLM* m_handle;
};

} // namespace brindlet
