/*
 * Converts colours to and from hex text, checking each digit on the way in and clamping each
 * channel on the way out.
 */
#include "engine/math/Color.h"

#include <cmath>

namespace vuvad {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char ToHexDigit(int v) { return "0123456789ABCDEF"[v & 15]; }

// Clamping first keeps the value within one byte, so exactly two digits are added. A channel of
// 0.5 gives 127.5, which rounds to 128 and is written as "80".
void AppendByte(std::string& out, float channel) {
    const int v = static_cast<int>(std::lround(Mathf::Clamp01(channel) * 255.0f));
    out += ToHexDigit(v >> 4);
    // ToHexDigit masks off the high four bits itself.
    out += ToHexDigit(v);
}

}  // namespace

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    text.remove_prefix(1);
    const std::size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    const bool shortForm = n <= 4;
    const std::size_t channels = shortForm ? n : n / 2;
    // Alpha starts at 1, so the forms with three channels come out opaque.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (std::size_t i = 0; i < channels; ++i) {
        int v;
        if (shortForm) {
            v = HexDigit(text[i]);
            if (v < 0) return std::nullopt;
            v = v * 17;  // "F" means "FF"
        } else {
            // Two digits make one channel: "80" gives 8 * 16 + 0 = 128.
            const int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            v = hi * 16 + lo;
        }
        c[i] = static_cast<float>(v) / 255.0f;
    }
    return Color(c[0], c[1], c[2], c[3]);
}

std::string Color::ToHexRGB() const {
    std::string s;
    AppendByte(s, r);
    AppendByte(s, g);
    AppendByte(s, b);
    return s;
}

std::string Color::ToHexRGBA() const {
    std::string s = ToHexRGB();
    AppendByte(s, a);
    return s;
}

}  // namespace vuvad
