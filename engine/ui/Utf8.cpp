/*
 * Decodes UTF-8 into code points, one utf8proc_iterate call at a time.
 */
#include "engine/ui/Utf8.h"

#include <utf8proc.h>

namespace vuvad {

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    auto left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        utf8proc_int32_t c = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
        // Errors come back negative; stepping one byte keeps the loop moving, so 'A', 0xFF, 'B'
        // gives three characters.
        if (n <= 0) {
            out.push_back(U'\uFFFD');
            n = 1;
        } else {
            out.push_back(static_cast<char32_t>(c));
        }
        p += n;
        left -= n;
    }
    return out;
}

}  // namespace vuvad
