#pragma once
#include <string>
#include <string_view>
#include <vector>

// Text helpers shared by the location checks. Strings are UTF-8; bytes that do not decode are
// kept as they are and count as no character class at all.
namespace game::geo {

// Unicode white space (separators Zs, Zl, Zp and the C0/C1 blanks \t \n \v \f \r U+0085).
bool IsWhiteSpace(char32_t c);
// Simple Unicode lower-casing per character: "PEKÍN" -> "pekín".
std::string ToLowerText(std::string_view text);
std::string RemoveWhiteSpace(std::string_view text);
std::string TrimText(std::string_view text);
// Whether any character lies in [first, last].
bool HasCharIn(std::string_view text, char32_t first, char32_t last);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
std::string Join(const std::vector<std::string>& parts, std::string_view separator);

// Secrets never reach a log line: a URL's password and the values of query parameters whose
// name mentions a key, token, secret, password or signature become "***".
std::string RedactUrl(std::string_view url);
// Every occurrence of `secret` (when not empty) becomes "***".
std::string MaskSecret(std::string_view text, std::string_view secret);

}  // namespace game::geo
