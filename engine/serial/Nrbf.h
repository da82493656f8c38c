#pragma once
// Records, values and errors of the binary remoting format (the object-graph
// format of the .NET binary formatter). All integers are little-endian.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vuvad::nrbf {

enum class RecordType : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
    BinaryMethodCall = 21,
    BinaryMethodReturn = 22,
};

enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
    None = 0,
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class ArrayKind : uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

// Bits of a method call's or return's MessageFlags.
namespace message_flags {
inline constexpr uint32_t NoArgs = 0x1;
inline constexpr uint32_t ArgsInline = 0x2;
inline constexpr uint32_t ArgsIsArray = 0x4;
inline constexpr uint32_t ArgsInArray = 0x8;
inline constexpr uint32_t NoContext = 0x10;
inline constexpr uint32_t ContextInline = 0x20;
inline constexpr uint32_t ContextInArray = 0x40;
inline constexpr uint32_t MethodSignatureInArray = 0x80;
inline constexpr uint32_t PropertiesInArray = 0x100;
inline constexpr uint32_t NoReturnValue = 0x200;
inline constexpr uint32_t ReturnValueVoid = 0x400;
inline constexpr uint32_t ReturnValueInline = 0x800;
inline constexpr uint32_t ReturnValueInArray = 0x1000;
inline constexpr uint32_t ExceptionInArray = 0x2000;
inline constexpr uint32_t GenericMethod = 0x8000;
}  // namespace message_flags

// Names as the format document spells them; "Unknown" for other bytes.
std::string_view RecordTypeName(uint8_t type);
inline std::string_view RecordTypeName(RecordType type) { return RecordTypeName(static_cast<uint8_t>(type)); }
std::string_view PrimitiveTypeName(PrimitiveType type);
std::string_view BinaryTypeName(BinaryType type);

// The declared type of a member or of an array's items.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  // Primitive and PrimitiveArray
    std::string className;                          // SystemClass and Class
    int32_t libraryId = 0;                          // Class

    static MemberType Primitive(PrimitiveType p) { return {BinaryType::Primitive, p, {}, 0}; }
    static MemberType PrimitiveArray(PrimitiveType p) { return {BinaryType::PrimitiveArray, p, {}, 0}; }
    static MemberType Class(std::string name, int32_t library) {
        return {BinaryType::Class, PrimitiveType::None, std::move(name), library};
    }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::None, std::move(name), 0};
    }
    static MemberType Of(BinaryType kind) { return {kind, PrimitiveType::None, {}, 0}; }

    // Readable form for messages, e.g. "Primitive(Single)" or "Class(WB_Vector3)".
    std::string Describe() const;
};

// Class metadata, defined once and shared by ClassWithId records.
struct ClassInfo {
    int32_t objectId = 0;  // id of the record that defined it (the metadata id)
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;  // empty when the record carries no types
    bool hasTypes = false;
    bool system = false;    // no library: the platform's own class library
    int32_t libraryId = 0;  // when !system

    // Index of the member, or -1.
    int MemberIndex(std::string_view member) const;
};

struct ArrayInfo {
    ArrayKind kind = ArrayKind::Single;
    std::vector<int32_t> lengths;
    std::vector<int32_t> lowerBounds;  // empty unless an offset kind
    MemberType itemType;
    uint64_t total = 0;  // product of the lengths
};

inline constexpr uint32_t kNoRecord = UINT32_MAX;

enum class ValueKind : uint8_t {
    Primitive,  // a primitive written inline or as MemberPrimitiveTyped
    Record,     // an object record written in place (class, string, array)
    Reference,  // a MemberReference; idRef names the object
    Null,       // ObjectNull and its multiples; nullCount slots
};

// One member of a class, one element run of an array, or one inline value of
// a method call or return.
struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    uint32_t record = kNoRecord;  // the record that carried the value, if any
    uint32_t nullCount = 0;       // Null
    int32_t idRef = 0;            // Reference
    // Primitive: the little-endian payload zero-extended; Char, Decimal and
    // String payloads are an index into Document::texts instead.
    uint64_t bits = 0;

    bool IsPrimitive(PrimitiveType p) const { return kind == ValueKind::Primitive && primitive == p; }
    float AsSingle() const;
    double AsDouble() const;
    int64_t AsInt64() const;  // signed types sign-extended
    bool AsBool() const;
};

struct Record {
    RecordType type = RecordType::MessageEnd;
    uint32_t depth = 0;  // 0 for top-level records
    size_t offset = 0;   // of the record type byte
    size_t end = 0;      // one past the record's last byte, nested records included
    int32_t objectId = 0;     // objects; the library id of a BinaryLibrary
    int32_t classIndex = -1;  // class records: Document::classes
    int32_t arrayIndex = -1;  // array records: Document::arrays
    uint32_t text = 0;        // BinaryObjectString and BinaryLibrary: Document::texts
    uint32_t messageFlags = 0;
    // Members of a class in member order; element runs of an array; for a
    // method call: name, type name, then context and arguments when inline;
    // for a return: return value, context, arguments when inline; the single
    // value of MemberPrimitiveTyped, MemberReference and the null records.
    std::vector<Value> values;
};

struct StreamHeader {
    int32_t rootId = 0;
    int32_t headerId = 0;
    int32_t majorVersion = 0;
    int32_t minorVersion = 0;
};

// A parsed stream: every record in stream order, nested ones included.
struct Document {
    StreamHeader header;
    std::vector<Record> records;
    std::vector<ClassInfo> classes;
    std::vector<ArrayInfo> arrays;
    std::vector<std::string> texts;
    size_t end = 0;  // one past MessageEnd; anything after it is ignored

    std::unordered_map<int32_t, uint32_t> objects;    // object id -> record index
    std::unordered_map<int32_t, uint32_t> libraries;  // library id -> record index

    const Record* FindObject(int32_t id) const;
    uint32_t FindObjectIndex(int32_t id) const;  // kNoRecord when absent
    const std::string* LibraryName(int32_t id) const;
    const ClassInfo* ClassOf(const Record& r) const {
        return r.classIndex < 0 ? nullptr : &classes[static_cast<size_t>(r.classIndex)];
    }
    const ArrayInfo* ArrayOf(const Record& r) const {
        return r.arrayIndex < 0 ? nullptr : &arrays[static_cast<size_t>(r.arrayIndex)];
    }
    const std::string& Text(uint32_t index) const { return texts[index]; }
};

// Where and why a stream was refused.
struct Error {
    size_t offset = 0;        // the byte at fault
    std::string record;       // the record being read, e.g. "BinaryArray"; empty at stream level
    size_t recordOffset = 0;  // where that record starts
    std::string message;

    // "offset 0x2a (42) in BinaryArray at 0x23: array length ...", or
    // "offset 0x23 (35), BinaryArray: ..." when the fault is the record itself.
    std::string ToString() const;
};

// A value or the Error that prevented it.
template <class T>
class Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { assert(ok()); return *std::get_if<0>(&v_); }
    T& value() & { assert(ok()); return *std::get_if<0>(&v_); }
    T&& value() && { assert(ok()); return std::move(*std::get_if<0>(&v_)); }
    const T* operator->() const { return &value(); }
    const T& operator*() const { return value(); }
    const Error& error() const { assert(!ok()); return *std::get_if<1>(&v_); }

private:
    std::variant<T, Error> v_;
};

}  // namespace vuvad::nrbf
