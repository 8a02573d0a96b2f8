#pragma once

#include "core/execution/CurlLibrary.h"

namespace brindlet {

/// Sole owner of one libcurl easy handle; the handle is cleaned up with its owner.
class CurlEasy {
public:
    /// Creates a fresh handle; `get()` is null when libcurl could not allocate one.
    explicit CurlEasy(const CurlLibrary& curl) noexcept
        : m_curl(&curl)
        , m_handle(curl.easyInit())
    {
    }
    ~CurlEasy() { reset(); }
    CurlEasy(const CurlEasy&) = delete;
    CurlEasy& operator=(const CurlEasy&) = delete;
    CurlEasy(CurlEasy&& other) noexcept
        : m_curl(other.m_curl)
        , m_handle(other.m_handle)
    {
        other.m_handle = nullptr;
    }
    CurlEasy& operator=(CurlEasy&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_curl = other.m_curl;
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
            m_curl->easyCleanup(m_handle);
        m_handle = nullptr;
    }

    const CurlLibrary* m_curl;
    CURL* m_handle;
};

} // namespace brindlet
