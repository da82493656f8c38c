#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vuvad {

// The charset parameter of a Content-Type value, lower-cased and unquoted; empty when none.
std::string CharsetOf(std::string_view contentType);

// What a body in `charset` needs to read as UTF-8.
enum class CharsetVerdict {
    AlreadyUtf8,  // no charset, UTF-8 or ASCII: the body is taken as it is
    Converted,
    Unknown,      // a charset this system cannot convert: the body is taken as it is
    Undecodable,  // bytes that are not text in the named charset
};

// Converts `body` in place. The GB family is read as GB18030, its superset, because services that
// say GB2312 or GBK often send characters only the larger sets have.
CharsetVerdict ConvertToUtf8(std::string& body, std::string_view charset);

}  // namespace vuvad
