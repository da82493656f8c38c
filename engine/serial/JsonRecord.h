#pragma once
// JSON of plain records: one object per record whose keys are its field names in the order the
// record describes them. A record opts in with a static Describe that lists its fields:
//
//     struct Reading {
//         std::string city;
//         float confidence = 0;
//         template <class B>
//         static void Describe(B& t) { t.Field("city", &Reading::city).Field("confidence", &Reading::confidence); }
//     };
//
// Written as a template over the builder, the same Describe also serves the type registry.
//
// Reading is forgiving about what it does not know (unknown keys are skipped, missing keys keep the
// record's defaults) and strict about what it does (a key of the wrong kind fails the whole read,
// naming the path). A failed read never touches the caller's record. Other value types plug in by
// specialising JsonCodec<T>.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace vuvad {

// Written with keys in insertion order; read into the plain (sorted) form, whose parser stays
// linear however many keys an object has.
using OrderedJson = nlohmann::ordered_json;
using ReadJson = nlohmann::json;

// Tracks where a read is, and keeps the first failure with its path ("cache/3/ip").
class JsonReadContext {
public:
    bool Fail(std::string_view message);
    // Fails with "expected <expected>, got <the value's kind>".
    bool ExpectKind(const char* expected, const ReadJson& got);
    void Push(std::string segment) { path_.push_back(std::move(segment)); }
    void Pop() { path_.pop_back(); }
    bool failed() const { return failed_; }
    // "path: message", or the message alone at the top level.
    const std::string& error() const { return error_; }

private:
    std::vector<std::string> path_;
    std::string error_;
    bool failed_ = false;
};

class JsonPathScope {
public:
    JsonPathScope(JsonReadContext& ctx, std::string segment) : ctx_(ctx) { ctx_.Push(std::move(segment)); }
    ~JsonPathScope() { ctx_.Pop(); }
    JsonPathScope(const JsonPathScope&) = delete;
    JsonPathScope& operator=(const JsonPathScope&) = delete;

private:
    JsonReadContext& ctx_;
};

namespace detail {
// The float's shortest decimal form as a double, so 0.935f is written "0.935", not its widened
// binary value. Not-a-number and the infinities have no JSON form and are written as null.
OrderedJson FloatJson(float value);
OrderedJson DoubleJson(double value);
const char* JsonKind(const ReadJson& j);
}  // namespace detail

template <class T, class Enable = void>
struct JsonCodec;  // static void Write(const T&, OrderedJson&); static bool Read(const ReadJson&, T&, JsonReadContext&)

template <class T>
class JsonRecordBuilder;

template <class T>
concept JsonRecordType = std::is_class_v<T> && requires(JsonRecordBuilder<T>& b) { T::Describe(b); };

// Collects a record's fields once per type.
template <class T>
class JsonRecordBuilder {
public:
    struct Entry {
        std::string name;
        std::function<void(const T&, OrderedJson&)> write;
        std::function<bool(const ReadJson&, T&, JsonReadContext&)> read;
    };

    template <class F, class C>
    JsonRecordBuilder& Field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        entries_.push_back(Entry{
            std::move(name),
            [member](const T& self, OrderedJson& out) { JsonCodec<F>::Write(static_cast<const C&>(self).*member, out); },
            [member](const ReadJson& j, T& self, JsonReadContext& ctx) {
                return JsonCodec<F>::Read(j, static_cast<C&>(self).*member, ctx);
            }});
        return *this;
    }

    static const std::vector<Entry>& Fields() {
        static const std::vector<Entry> fields = [] {
            JsonRecordBuilder b;
            T::Describe(b);
            return std::move(b.entries_);
        }();
        return fields;
    }

private:
    std::vector<Entry> entries_;
};

template <>
struct JsonCodec<bool> {
    static void Write(bool v, OrderedJson& out) { out = v; }
    static bool Read(const ReadJson& j, bool& out, JsonReadContext& ctx) {
        if (!j.is_boolean()) return ctx.ExpectKind("a boolean", j);
        out = j.get<bool>();
        return true;
    }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct JsonCodec<T> {
    static void Write(T v, OrderedJson& out) { out = v; }
    static bool Read(const ReadJson& j, T& out, JsonReadContext& ctx) {
        if (j.is_number_unsigned()) {
            auto v = j.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_integer()) {
            auto v = j.get<std::int64_t>();
            if (std::in_range<T>(v)) {
                out = static_cast<T>(v);
                return true;
            }
        }
        return ctx.ExpectKind("an integer in range", j);
    }
};

// Non-finite values are written as null, so null reads back as not-a-number.
template <class T>
    requires std::is_floating_point_v<T>
struct JsonCodec<T> {
    static void Write(T v, OrderedJson& out) {
        if constexpr (std::is_same_v<T, float>) out = detail::FloatJson(v);
        else out = detail::DoubleJson(static_cast<double>(v));
    }
    static bool Read(const ReadJson& j, T& out, JsonReadContext& ctx) {
        if (j.is_null()) {
            out = std::numeric_limits<T>::quiet_NaN();
            return true;
        }
        if (!j.is_number()) return ctx.ExpectKind("a number", j);
        out = static_cast<T>(j.get<double>());
        return true;
    }
};

// null reads as the empty text.
template <>
struct JsonCodec<std::string> {
    static void Write(const std::string& v, OrderedJson& out) { out = v; }
    static bool Read(const ReadJson& j, std::string& out, JsonReadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_string()) return ctx.ExpectKind("a string", j);
        out = j.get_ref<const std::string&>();
        return true;
    }
};

// Enumerations are written as their integer values.
template <class T>
    requires std::is_enum_v<T>
struct JsonCodec<T> {
    using U = std::underlying_type_t<T>;
    static void Write(T v, OrderedJson& out) { out = static_cast<U>(v); }
    static bool Read(const ReadJson& j, T& out, JsonReadContext& ctx) {
        U raw{};
        if (!JsonCodec<U>::Read(j, raw, ctx)) return false;
        out = static_cast<T>(raw);
        return true;
    }
};

// null reads as the empty list.
template <class T>
struct JsonCodec<std::vector<T>> {
    static void Write(const std::vector<T>& v, OrderedJson& out) {
        out = OrderedJson::array();
        for (const T& item : v) {
            OrderedJson element;
            JsonCodec<T>::Write(item, element);
            out.push_back(std::move(element));
        }
    }
    static bool Read(const ReadJson& j, std::vector<T>& out, JsonReadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_array()) return ctx.ExpectKind("an array", j);
        std::vector<T> items;
        items.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            JsonPathScope scope(ctx, std::to_string(i));
            T item{};
            if (!JsonCodec<T>::Read(j[i], item, ctx)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

// A map with text keys is an object; its keys are written in the map's own order.
template <class T>
struct JsonCodec<std::map<std::string, T>> {
    static void Write(const std::map<std::string, T>& v, OrderedJson& out) {
        out = OrderedJson::object();
        for (const auto& [key, item] : v) JsonCodec<T>::Write(item, out[key]);
    }
    static bool Read(const ReadJson& j, std::map<std::string, T>& out, JsonReadContext& ctx) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_object()) return ctx.ExpectKind("an object", j);
        std::map<std::string, T> items;
        for (auto it = j.begin(); it != j.end(); ++it) {
            JsonPathScope scope(ctx, it.key());
            T item{};
            if (!JsonCodec<T>::Read(it.value(), item, ctx)) return false;
            items.emplace(it.key(), std::move(item));
        }
        out = std::move(items);
        return true;
    }
};

// Absent is null.
template <class T>
struct JsonCodec<std::optional<T>> {
    static void Write(const std::optional<T>& v, OrderedJson& out) {
        if (v) JsonCodec<T>::Write(*v, out);
        else out = nullptr;
    }
    static bool Read(const ReadJson& j, std::optional<T>& out, JsonReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        T item{};
        if (!JsonCodec<T>::Read(j, item, ctx)) return false;
        out = std::move(item);
        return true;
    }
};

template <JsonRecordType T>
struct JsonCodec<T> {
    static void Write(const T& v, OrderedJson& out) {
        out = OrderedJson::object();
        for (const auto& field : JsonRecordBuilder<T>::Fields()) {
            OrderedJson value;
            field.write(v, value);
            out.emplace(field.name, std::move(value));
        }
    }
    static bool Read(const ReadJson& j, T& out, JsonReadContext& ctx) {
        if (!j.is_object()) return ctx.ExpectKind("an object", j);
        for (const auto& field : JsonRecordBuilder<T>::Fields()) {
            auto it = j.find(field.name);
            if (it == j.end()) continue;
            JsonPathScope scope(ctx, field.name);
            if (!field.read(*it, out, ctx)) return false;
        }
        return true;
    }
};

// ---- entry points ----

template <class T>
OrderedJson ToJson(const T& value) {
    OrderedJson out;
    JsonCodec<T>::Write(value, out);
    return out;
}

// Compact text. Bytes that are not valid UTF-8 (a web answer may hold any) become U+FFFD instead
// of failing the write.
std::string DumpJson(const OrderedJson& json);

template <class T>
std::string WriteJson(const T& value) {
    return DumpJson(ToJson(value));
}

// Reads into `out` only when the whole value reads; otherwise `out` is untouched and `error` (when
// given) says what and where.
template <class T>
bool FromJson(const ReadJson& json, T& out, std::string* error = nullptr) {
    JsonReadContext ctx;
    T value{};
    if (!JsonCodec<T>::Read(json, value, ctx)) {
        if (error) *error = ctx.error();
        return false;
    }
    out = std::move(value);
    return true;
}

// Parses the text (no comments, nothing after the value) and reads it as above.
bool ParseJsonText(std::string_view text, ReadJson& out, std::string* error);

template <class T>
bool ReadJsonText(std::string_view text, T& out, std::string* error = nullptr) {
    ReadJson json;
    if (!ParseJsonText(text, json, error)) return false;
    return FromJson(json, out, error);
}

}  // namespace vuvad
