/*
 * Makes identifiers by filling 16 bytes from the kernel and formatting them as UUID text. Both
 * public functions share these two steps and differ only in reporting failure: one returns an
 * `Error`, the other throws.
 */
#include "core/model/Id.h"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <system_error>

namespace brindlet {

namespace {

// Fills `bytes` from getrandom(2), which blocks only until the kernel pool is first seeded.
std::error_code fillRandom(std::array<unsigned char, 16>& bytes)
{
    std::size_t filled = 0;
    // A call may deliver fewer bytes than asked for, so the loop continues behind what has
    // arrived.
    while (filled < bytes.size()) {
        const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            // A signal interrupted the call before it delivered anything; trying again is enough.
            if (errno == EINTR)
                continue;
            return { errno, std::generic_category() };
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

std::string formatUuid(std::array<unsigned char, 16> bytes)
{
    // The high bits of two bytes are fixed to mark version and variant, leaving 122 random bits: a
    // byte 6 of 0xFF becomes 0x4F, a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

Result<std::string> newId()
{
    std::array<unsigned char, 16> bytes {};
    if (const auto error = fillRandom(bytes))
        return std::unexpected(Error::make("no_secure_random",
            "No secure random source is available for new identifiers: " + error.message()));
    return formatUuid(bytes);
}

std::string newIdOrThrow()
{
    std::array<unsigned char, 16> bytes {};
    if (const auto error = fillRandom(bytes))
        throw std::system_error(error, "No secure random source is available for new identifiers");
    return formatUuid(bytes);
}

} // namespace brindlet
