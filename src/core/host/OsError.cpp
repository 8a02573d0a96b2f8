/*
 * Turns error numbers and failed UTF-8 checks into errors, each with a fixed code and a message.
 */
#include "core/host/OsError.h"

#include <system_error>

namespace brindlet {

Error osError(int errnum)
{
    return Error::make(
        "os_error", std::system_category().message(errnum) + " (os error " + std::to_string(errnum) + ")");
}

Error invalidUtf8Error()
{
    return Error::make("invalid_utf8", std::string(kInvalidUtf8Message));
}

} // namespace brindlet
