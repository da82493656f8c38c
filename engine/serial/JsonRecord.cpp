/*
 * Supports the record codecs at run time: it records where a read failed, turns floating-point
 * numbers into JSON and moves between JSON text and values. Codecs push a path segment before
 * reading a nested value, and the first failure freezes that path into the error text. ExpectKind
 * builds its message from JsonKind and goes through Fail, so both obey the same first-failure
 * rule.
 */
#include "engine/serial/JsonRecord.h"

#include <array>

namespace vuvad {

// The result is false on both paths, so a codec can return this call directly. The path is joined
// here because the scopes pop their segments as the failed read unwinds.
bool JsonReadContext::Fail(std::string_view message) {
    if (failed_) return false;
    failed_ = true;
    std::string path;
    for (const auto& segment : path_) path += (path.empty() ? "" : "/") + segment;
    error_ = path.empty() ? std::string(message) : path + ": " + std::string(message);
    return false;
}

namespace detail {

OrderedJson FloatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    // 32 characters hold any float's shortest form, so neither conversion's error code is checked.
    std::array<char, 32> text{};
    auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double widened = 0;
    std::from_chars(text.data(), written.ptr, widened);
    return widened;
}

OrderedJson DoubleJson(double value) {
    if (!std::isfinite(value)) return nullptr;
    return value;
}

const char* JsonKind(const ReadJson& j) {
    switch (j.type()) {
        case ReadJson::value_t::null: return "null";
        case ReadJson::value_t::boolean: return "a boolean";
        // Range failures also come here: 300 read into an 8-bit field gives "expected an integer
        // in range, got an integer".
        case ReadJson::value_t::number_integer:
        case ReadJson::value_t::number_unsigned: return "an integer";
        case ReadJson::value_t::number_float: return "a number";
        case ReadJson::value_t::string: return "a string";
        case ReadJson::value_t::array: return "an array";
        case ReadJson::value_t::object: return "an object";
        default: return "something else";
    }
}

}  // namespace detail

bool JsonReadContext::ExpectKind(const char* expected, const ReadJson& got) {
    return Fail(std::string("expected ") + expected + ", got " + detail::JsonKind(got));
}

std::string DumpJson(const OrderedJson& json) {
    return json.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

bool ParseJsonText(std::string_view text, ReadJson& out, std::string* error) {
    ReadJson parsed = ReadJson::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    // Assigned only after a full parse, so bad text leaves the caller's value as it was.
    out = std::move(parsed);
    return true;
}

}  // namespace vuvad
