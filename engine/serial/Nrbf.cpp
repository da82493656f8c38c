/*
 * Gives a parsed stream its readable names, number conversions, lookups and error text. A value
 * keeps its primitive as raw 64-bit contents beside a type tag, and the As methods use the tag to
 * decide how to reinterpret them, handing over to one another for types they don't treat
 * themselves. Document lookups go from an id through a hash map to a record index, and for
 * libraries on to a text index. The name functions feed MemberType::Describe, which puts types
 * into messages.
 */
#include "engine/serial/Nrbf.h"

#include <bit>

#include <fmt/format.h>

namespace vuvad::nrbf {

// Takes the raw byte rather than the enum so that a byte read from a stream can be named even when
// it is no record type. The numbers 18 to 20 are unassigned and get "Unknown".
std::string_view RecordTypeName(uint8_t type) {
    switch (type) {
    case 0: return "SerializedStreamHeader";
    case 1: return "ClassWithId";
    case 2: return "SystemClassWithMembers";
    case 3: return "ClassWithMembers";
    case 4: return "SystemClassWithMembersAndTypes";
    case 5: return "ClassWithMembersAndTypes";
    case 6: return "BinaryObjectString";
    case 7: return "BinaryArray";
    case 8: return "MemberPrimitiveTyped";
    case 9: return "MemberReference";
    case 10: return "ObjectNull";
    case 11: return "MessageEnd";
    case 12: return "BinaryLibrary";
    case 13: return "ObjectNullMultiple256";
    case 14: return "ObjectNullMultiple";
    case 15: return "ArraySinglePrimitive";
    case 16: return "ArraySingleObject";
    case 17: return "ArraySingleString";
    case 21: return "BinaryMethodCall";
    case 22: return "BinaryMethodReturn";
    default: return "Unknown";
    }
}

std::string_view PrimitiveTypeName(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Boolean: return "Boolean";
    case PrimitiveType::Byte: return "Byte";
    case PrimitiveType::Char: return "Char";
    case PrimitiveType::Decimal: return "Decimal";
    case PrimitiveType::Double: return "Double";
    case PrimitiveType::Int16: return "Int16";
    case PrimitiveType::Int32: return "Int32";
    case PrimitiveType::Int64: return "Int64";
    case PrimitiveType::SByte: return "SByte";
    case PrimitiveType::Single: return "Single";
    case PrimitiveType::TimeSpan: return "TimeSpan";
    case PrimitiveType::DateTime: return "DateTime";
    case PrimitiveType::UInt16: return "UInt16";
    case PrimitiveType::UInt32: return "UInt32";
    case PrimitiveType::UInt64: return "UInt64";
    case PrimitiveType::Null: return "Null";
    case PrimitiveType::String: return "String";
    // A value without an enumerator, such as 4, matches no case and also ends up as "None".
    case PrimitiveType::None: break;
    }
    return "None";
}

std::string_view BinaryTypeName(BinaryType type) {
    switch (type) {
    case BinaryType::Primitive: return "Primitive";
    case BinaryType::String: return "String";
    case BinaryType::Object: return "Object";
    case BinaryType::SystemClass: return "SystemClass";
    case BinaryType::Class: return "Class";
    case BinaryType::ObjectArray: return "ObjectArray";
    case BinaryType::StringArray: return "StringArray";
    case BinaryType::PrimitiveArray: return "PrimitiveArray";
    }
    return "Unknown";
}

std::string MemberType::Describe() const {
    switch (kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return fmt::format("{}({})", BinaryTypeName(kind), PrimitiveTypeName(primitive));
    case BinaryType::SystemClass:
    case BinaryType::Class:
        // The library id is left out, so classes of the same name from two libraries read alike
        // here.
        return fmt::format("{}({})", BinaryTypeName(kind), className);
    default:
        return std::string(BinaryTypeName(kind));
    }
}

// A linear, case-sensitive search in which the first of any duplicate names wins. The index also
// fits a class record's values, which are kept in member order.
int ClassInfo::MemberIndex(std::string_view member) const {
    for (size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

float Value::AsSingle() const {
    // A Single is rebuilt from its low 32 bits, so 0x3F800000 gives exactly 1.0f. Other types are
    // converted by way of double.
    return primitive == PrimitiveType::Single ? std::bit_cast<float>(static_cast<uint32_t>(bits))
                                              : static_cast<float>(AsDouble());
}

double Value::AsDouble() const {
    switch (primitive) {
    case PrimitiveType::Double: return std::bit_cast<double>(bits);
    case PrimitiveType::Single: return std::bit_cast<float>(static_cast<uint32_t>(bits));
    // Handled apart from the default, since AsInt64 would turn values above the signed maximum
    // negative: 2^64 - 1 would come out as -1.0.
    case PrimitiveType::UInt64: return static_cast<double>(bits);
    default: return static_cast<double>(AsInt64());
    }
}

int64_t Value::AsInt64() const {
    switch (primitive) {
    // Bits are stored zero-extended, so narrowing to the signed type first restores the sign: 0xFF
    // becomes -1, not 255.
    case PrimitiveType::SByte: return static_cast<int8_t>(bits);
    case PrimitiveType::Int16: return static_cast<int16_t>(bits);
    case PrimitiveType::Int32: return static_cast<int32_t>(bits);
    case PrimitiveType::Int64:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return static_cast<int64_t>(bits);
    // The fraction is dropped toward zero, so 2.9 gives 2 and -2.9 gives -2.
    case PrimitiveType::Single: return static_cast<int64_t>(std::bit_cast<float>(static_cast<uint32_t>(bits)));
    case PrimitiveType::Double: return static_cast<int64_t>(std::bit_cast<double>(bits));
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::UInt16:
    case PrimitiveType::UInt32:
    case PrimitiveType::UInt64: return static_cast<int64_t>(bits);
    // For Char, Decimal and String the bits are an index into the document's texts, which must not
    // leak out as a number.
    default: return 0;  // texts and non-primitives have no number
    }
}

// Tests the raw bits without looking at the primitive type, so any nonzero payload counts as true.
// Nulls, references and records are false.
bool Value::AsBool() const { return kind == ValueKind::Primitive && bits != 0; }

uint32_t Document::FindObjectIndex(int32_t id) const {
    auto it = objects.find(id);
    return it == objects.end() ? kNoRecord : it->second;
}

const Record* Document::FindObject(int32_t id) const {
    uint32_t index = FindObjectIndex(id);
    // The pointer aims into the records vector, so adding records may invalidate it.
    return index == kNoRecord ? nullptr : &records[index];
}

const std::string* Document::LibraryName(int32_t id) const {
    auto it = libraries.find(id);
    // Two steps: the map gives the BinaryLibrary record's index, and that record's text field
    // gives the index of the name.
    return it == libraries.end() ? nullptr : &texts[records[it->second].text];
}

std::string Error::ToString() const {
    if (record.empty()) return fmt::format("offset {:#x} ({}): {}", offset, offset, message);
    // The fault is the record's own first byte, so its start isn't printed a second time.
    if (offset == recordOffset) return fmt::format("offset {:#x} ({}), {}: {}", offset, offset, record, message);
    return fmt::format("offset {:#x} ({}) in {} at {:#x}: {}", offset, offset, record, recordOffset, message);
}

}  // namespace vuvad::nrbf
