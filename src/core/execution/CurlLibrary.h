#pragma once

#include <curl/curl.h>

#include <string>

namespace brindlet {

/// libcurl's entry points, resolved at run time. libcurl brings some thirty libraries with it
/// (TLS, HTTP/2, SSH, LDAP, Kerberos…) and mapping them costs more than the rest of a start,
/// so the programs map them only when a transfer is about to happen, and off the UI thread.
struct CurlLibrary {
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_getinfo) easyGetinfo;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;

    /// Loads libcurl and runs its global set-up on the first call; thread-safe. Null when the
    /// library or one of its entry points is missing, and then `loadError()` says why.
    static const CurlLibrary* get();
    static const std::string& loadError();
};

} // namespace brindlet
