#pragma once

#include <curl/curl.h>

namespace brindlet {

/// Sole owner of one libcurl easy handle; the handle is cleaned up with its owner.
class CurlEasy {
public:
    /// Creates a fresh handle; `get()` is null when libcurl could not allocate one.
    CurlEasy() noexcept : m_handle(curl_easy_init()) {}
    ~CurlEasy() { reset(); }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    CurlEasy(CurlEasy&& other) noexcept : m_handle(other.m_handle) { other.m_handle = nullptr; }
    CurlEasy& operator=(CurlEasy&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = other.m_handle;
            other.m_handle = nullptr;
        }
        return *this;
    }

    CURL* get() const noexcept { return m_handle; }
    explicit operator bool() const noexcept { return m_handle != nullptr; }

private:
    void reset() noexcept
    {
        if (m_handle)
            curl_easy_cleanup(m_handle);
        m_handle = nullptr;
    }

    CURL* m_handle;
};

} // namespace brindlet
