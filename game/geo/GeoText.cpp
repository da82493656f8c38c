/*
 * Text helpers for UTF-8 that also accept broken input, plus the masking of secrets in URLs and
 * log text. The character functions step through the text with DecodeAt, which reports an
 * undecodable byte as one unit, so such bytes are passed through and each loop moves on. RedactUrl
 * finds secrets by parameter name, while MaskSecret replaces a value the caller already knows.
 */
#include "game/geo/GeoText.h"

#include <utf8proc.h>

#include <array>
#include <cstdint>

namespace game::geo {
namespace {

struct Decoded {
    char32_t c;      // the character, or 0xFFFFFFFF for an undecodable byte
    std::size_t n;   // bytes used (at least 1)
};
constexpr char32_t kInvalid = 0xFFFFFFFF;

// i must be less than text.size(). A failed decode counts as one byte used, since returning 0
// would leave the callers' loops standing still.
Decoded DecodeAt(std::string_view text, std::size_t i) {
    utf8proc_int32_t cp = 0;
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data() + i);
    const utf8proc_ssize_t n = utf8proc_iterate(p, static_cast<utf8proc_ssize_t>(text.size() - i), &cp);
    if (n <= 0) return {kInvalid, 1};
    return {static_cast<char32_t>(cp), static_cast<std::size_t>(n)};
}

void Append(std::string& out, char32_t c) {
    std::array<utf8proc_uint8_t, 4> buf{};
    const auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf.data());
    out.append(reinterpret_cast<const char*>(buf.data()), static_cast<std::size_t>(n));
}

// Looks for the words anywhere in the lowered name, so apiKey and access_token both count.
bool LooksSecret(std::string_view name) {
    const std::string lower = ToLowerText(name);
    for (std::string_view word : {"key", "token", "secret", "password", "passwd", "signature", "sig", "auth"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

bool IsWhiteSpace(char32_t c) {
    // The control characters are listed by hand because Unicode puts them in category Cc, not
    // among the separators tested below.
    if (c == U'\t' || c == U'\n' || c == U'\v' || c == U'\f' || c == U'\r' || c == U' ' || c == 0x85) return true;
    // Stops the rest of ASCII early and keeps kInvalid, which is above 0x10FFFF, away from the
    // category lookup.
    if (c < 0x80 || c > 0x10FFFF) return false;
    const auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP;
}

// The result can differ in length from the input: Ⱥ takes two bytes and its lower case ⱥ three.
// Positions in one do not carry over to the other.
std::string ToLowerText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, n] = DecodeAt(text, i);
        if (c == kInvalid) out += text[i];
        else if (c < 0x80) out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        else Append(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
        i += n;
    }
    return out;
}

std::string RemoveWhiteSpace(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, n] = DecodeAt(text, i);
        // Undecodable bytes are kept, not treated as space.
        if (c == kInvalid || !IsWhiteSpace(c)) out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

std::string TrimText(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const auto [c, n] = DecodeAt(text, begin);
        if (c == kInvalid || !IsWhiteSpace(c)) break;
        begin += n;
    }
    // Walk forward so multi-byte characters decode from their first byte.
    std::size_t end = begin;
    for (std::size_t i = begin; i < text.size();) {
        const auto [c, n] = DecodeAt(text, i);
        i += n;
        // end moves only past characters that are not space, so inner spaces stay: for " ab c "
        // begin is 1 and end is 5, which gives "ab c". Text of nothing but spaces gives an empty
        // result.
        if (c == kInvalid || !IsWhiteSpace(c)) end = i;
    }
    return std::string(text.substr(begin, end - begin));
}

// Both ends of the range are included.
bool HasCharIn(std::string_view text, char32_t first, char32_t last) {
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, n] = DecodeAt(text, i);
        if (c != kInvalid && c >= first && c <= last) return true;
        i += n;
    }
    return false;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would be found at the same position for ever.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // Goes on after each hit in the source, so inserted text is not searched again: replacing "aa"
    // by "b" in "aaa" gives "ba".
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text.substr(pos, hit - pos));
        out.append(to);
    }
    out.append(text.substr(pos));
    return out;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out.append(separator);
        out.append(parts[i]);
    }
    return out;
}

std::string RedactUrl(std::string_view url) {
    std::string out;
    // user:password@ before the host
    std::size_t hostStart = 0;
    if (auto scheme = url.find("://"); scheme != std::string_view::npos) hostStart = scheme + 3;
    std::size_t authorityEnd = url.find_first_of("/?#", hostStart);
    if (authorityEnd == std::string_view::npos) authorityEnd = url.size();
    const std::string_view authority = url.substr(hostStart, authorityEnd - hostStart);
    out.append(url.substr(0, hostStart));
    // Takes the last @, so a password that contains one is masked whole.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view user = authority.substr(0, at);
        if (auto colon = user.find(':'); colon != std::string_view::npos) {
            out.append(user.substr(0, colon + 1)).append("***");
        } else {
            out.append(user);
        }
        out.append(authority.substr(at));
    } else {
        out.append(authority);
    }

    std::string_view rest = url.substr(authorityEnd);
    const std::size_t q = rest.find('?');
    if (q == std::string_view::npos) return out.append(rest);
    out.append(rest.substr(0, q + 1));
    std::string_view query = rest.substr(q + 1);
    std::string_view fragment;
    if (auto hash = query.find('#'); hash != std::string_view::npos) {
        fragment = query.substr(hash);
        query = query.substr(0, hash);
    }
    std::size_t pos = 0;
    // The <= gives a trailing & its empty last pair; after the last pair pos is size + 1 and the
    // loop ends.
    while (pos <= query.size()) {
        std::size_t amp = query.find('&', pos);
        if (amp == std::string_view::npos) amp = query.size();
        const std::string_view pair = query.substr(pos, amp - pos);
        const std::size_t eq = pair.find('=');
        // A parameter with an empty value has nothing to hide and stays as it is.
        if (eq != std::string_view::npos && eq + 1 < pair.size() && LooksSecret(pair.substr(0, eq)))
            out.append(pair.substr(0, eq + 1)).append("***");
        else
            out.append(pair);
        if (amp < query.size()) out += '&';
        pos = amp + 1;
    }
    return out.append(fragment);
}

std::string MaskSecret(std::string_view text, std::string_view secret) {
    return ReplaceAll(text, secret, "***");
}

}  // namespace game::geo
