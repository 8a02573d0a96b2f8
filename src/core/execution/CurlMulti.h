/*
 * Ties the lifetime of a libcurl multi handle to an object that can be moved but not copied. A
 * moved-from object holds null, so the handle is cleaned up exactly once.
 */
#pragma once

#include "core/execution/CurlLibrary.h"

namespace brindlet {

/// Sole owner of one libcurl multi handle; easy handles must be removed before it goes.
class CurlMulti {
public:
    explicit CurlMulti(const CurlLibrary& curl) noexcept
        : m_curl(&curl)
        , m_handle(curl.multiInit())
    {
    }
    ~CurlMulti() { reset(); }
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    CurlMulti(CurlMulti&& other) noexcept
        : m_curl(other.m_curl)
        , m_handle(other.m_handle)
    {
        other.m_handle = nullptr;
    }
    // The handle already held is released before the other one is taken over; the self-test keeps
    // `a = std::move(a)` from destroying its own handle.
    CurlMulti& operator=(CurlMulti&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_curl = other.m_curl;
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
            m_curl->multiCleanup(m_handle);
        m_handle = nullptr;
    }

    const CurlLibrary* m_curl;
    CURLM* m_handle;
};

} // namespace brindlet
