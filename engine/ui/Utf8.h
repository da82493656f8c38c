#pragma once
#include <string>
#include <string_view>

namespace vuvad {

// The characters of UTF-8 text, for laying out glyphs. A byte that does not start a valid
// character (a cut-off sequence, a stray continuation byte, an overlong form, a surrogate)
// becomes U+FFFD, and decoding goes on with the next byte.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace vuvad
