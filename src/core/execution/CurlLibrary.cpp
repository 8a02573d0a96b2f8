/*
 * Maps libcurl at run time and fills a table of function pointers that the rest of the code calls
 * through. Loading happens once, inside a function-local static, so concurrent first callers wait
 * for the same result. A failure is remembered as well: later calls return null again with the
 * same error text and do not retry.
 */
#include "core/execution/CurlLibrary.h"

#include <dlfcn.h>

namespace brindlet {
namespace {

// The soname of libcurl's ABI, unchanged since 2006.
constexpr const char* kLibraryName = "libcurl.so.4";

struct Loaded {
    CurlLibrary library {};
    bool ok = false;
    std::string error;
};

template <typename Function>
bool resolve(void* handle, const char* name, Function& target, std::string& error)
{
    // `Function` is deduced from the table's field, so the symbol is cast to exactly the type
    // declared in libcurl's header.
    target = reinterpret_cast<Function>(dlsym(handle, name));
    if (!target)
        error = std::string("libcurl has no ") + name;
    return target != nullptr;
}

Loaded load()
{
    Loaded loaded;
    // Never closed: handles and the global state live until the process ends.
    void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        loaded.error
            = std::string("Could not load ") + kLibraryName + (reason ? std::string(": ") + reason : "");
        return loaded;
    }
    CurlLibrary& l = loaded.library;
    std::string& e = loaded.error;
    decltype(&curl_global_init) globalInit = nullptr;
    // The chain stops at the first missing symbol, so the error names that one, and the global
    // set-up runs only when every entry point was found.
    loaded.ok = resolve(handle, "curl_global_init", globalInit, e)
        && resolve(handle, "curl_easy_init", l.easyInit, e)
        && resolve(handle, "curl_easy_cleanup", l.easyCleanup, e)
        && resolve(handle, "curl_easy_setopt", l.easySetopt, e)
        && resolve(handle, "curl_easy_getinfo", l.easyGetinfo, e)
        && resolve(handle, "curl_easy_strerror", l.easyStrerror, e)
        && resolve(handle, "curl_multi_init", l.multiInit, e)
        && resolve(handle, "curl_multi_cleanup", l.multiCleanup, e)
        && resolve(handle, "curl_multi_add_handle", l.multiAddHandle, e)
        && resolve(handle, "curl_multi_remove_handle", l.multiRemoveHandle, e)
        && resolve(handle, "curl_multi_perform", l.multiPerform, e)
        && resolve(handle, "curl_multi_poll", l.multiPoll, e)
        && resolve(handle, "curl_multi_wakeup", l.multiWakeup, e)
        && resolve(handle, "curl_multi_info_read", l.multiInfoRead, e)
        && resolve(handle, "curl_slist_append", l.slistAppend, e)
        && resolve(handle, "curl_slist_free_all", l.slistFreeAll, e);
    if (loaded.ok && globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        loaded.ok = false;
        e = "libcurl could not set itself up";
    }
    return loaded;
}

const Loaded& loadedOnce()
{
    // The language guarantees that a local static is initialised once even when several threads
    // arrive together.
    static const Loaded loaded = load();
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::get()
{
    const Loaded& loaded = loadedOnce();
    return loaded.ok ? &loaded.library : nullptr;
}

const std::string& CurlLibrary::loadError()
{
    return loadedOnce().error;
}

} // namespace brindlet
