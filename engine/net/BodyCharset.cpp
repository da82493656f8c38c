/*
 * Finds the charset named in a Content-Type value and rewrites a response body from it to UTF-8
 * through iconv. The HTTP client passes the result of the first step to the second once a transfer
 * has succeeded. The body is replaced only after the whole of it has converted, so every other
 * verdict leaves it as it arrived.
 */
#include "engine/net/BodyCharset.h"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace vuvad {
namespace {

std::string Lowered(std::string_view s) {
    std::string out(s);
    // Going through unsigned char matters: std::tolower is undefined for negative values, which
    // bytes above 0x7f become where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Owns one iconv descriptor. Copying is deleted because two owners would close it twice.
class Converter {
public:
    explicit Converter(const std::string& from) : cd_(iconv_open("UTF-8", from.c_str())) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    // iconv_open signals failure with -1 cast to the handle type, not with null.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // False on bytes that do not decode, including a character cut off at the end.
    bool Run(const std::string& in, std::string& out) {
        out.clear();
        // iconv takes a non-const pointer but only advances it; the input bytes are not modified.
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char chunk[4096];
        while (srcLeft > 0) {
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk, sizeof chunk - dstLeft);
            // E2BIG only means chunk is full: src and srcLeft have moved on, so the next round
            // continues from there. Other errors mean bad or incomplete input.
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
        }
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        // A call without input flushes what a stateful encoding still holds back; skipping it
        // could lose the end of the text.
        if (iconv(cd_, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
        out.append(chunk, sizeof chunk - dstLeft);
        return true;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::string CharsetOf(std::string_view contentType) {
    std::size_t at = 0;
    while ((at = contentType.find(';', at)) != std::string_view::npos) {
        // Stepping past the semicolon skips the media type and keeps the loop advancing when a
        // parameter is passed over by continue.
        ++at;
        std::string_view param = contentType.substr(at);
        param = param.substr(0, param.find(';'));
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) continue;
        if (Lowered(Trimmed(param.substr(0, eq))) != "charset") continue;
        std::string_view value = Trimmed(param.substr(eq + 1));
        // The size check keeps a lone quote from counting as both ends. charset="GBK" gives gbk.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return Lowered(value);
    }
    return {};
}

CharsetVerdict ConvertToUtf8(std::string& body, std::string_view charset) {
    const std::string name = Lowered(charset);
    if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii" || name == "ascii")
        return CharsetVerdict::AlreadyUtf8;
    const bool gbFamily = name == "gb2312" || name == "gbk" || name == "gb18030" || name == "x-gbk" ||
                          name == "cp936" || name == "euc-cn";
    Converter converter(gbFamily ? std::string("GB18030") : name);
    if (!converter.ok()) return CharsetVerdict::Unknown;
    std::string out;
    if (!converter.Run(body, out)) return CharsetVerdict::Undecodable;
    body = std::move(out);
    return CharsetVerdict::Converted;
}

}  // namespace vuvad
