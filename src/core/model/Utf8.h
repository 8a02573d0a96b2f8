#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace brindlet {

/// The one size measure of texts (response and history body sizes, the body cache budget, the
/// request body limit): the number of bytes of the text in UTF-8. Texts are held as UTF-8, so
/// this is their length in bytes. A text that holds invalid bytes (a body that was not UTF-8)
/// counts each byte as it is held, which is what the text costs in memory and on disk.
constexpr std::size_t utf8ByteLength(std::string_view text) noexcept
{
    return text.size();
}

/// The same measure over UTF-16 code units (texts of the screens): a unit up to 0x7F counts 1,
/// up to 0x7FF counts 2, a high surrogate counts 4 together with the unit after it, any other
/// unit (a lone low surrogate included) counts 3.
std::size_t utf8ByteLength(std::u16string_view text) noexcept;

/// Appends `codePoint` encoded as UTF-8; a surrogate or a value above U+10FFFF is written as U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

/// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or code points above U+10FFFF).
bool isValidUtf8(std::string_view bytes) noexcept;

/// `bytes` as UTF-8 text, each maximal ill-formed subsequence replaced by one U+FFFD, as every
/// lossy decoder of the web does.
std::string toValidUtf8(std::string_view bytes);

} // namespace brindlet
