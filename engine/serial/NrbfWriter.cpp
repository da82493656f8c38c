/*
 * Appends the records of a binary remoting stream to out_ one call at a time, in the layout
 * ReadNrbf reads. The methods do not check their order: the caller starts with Header, writes a
 * Library before the classes that belong to it, follows each class or array record with its member
 * or element values, and closes with MessageEnd.
 */
#include "engine/serial/NrbfWriter.h"

#include <bit>

namespace vuvad::nrbf {

// Shifting the unsigned copy gives the two's complement bytes, low byte first: -2 becomes FE FF FF
// FF.
void NrbfWriter::Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

void NrbfWriter::Single(float v) { Int32(static_cast<int32_t>(std::bit_cast<uint32_t>(v))); }

// 300 is written as AC 02: the low seven bits with the continuation bit, then 300 >> 7 = 2. Zero
// still takes one byte.
void NrbfWriter::Length7(uint32_t v) {
    while (v >= 0x80) {
        out_.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
}

void NrbfWriter::String(std::string_view s) {
    Length7(static_cast<uint32_t>(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void NrbfWriter::TypeInfo(const MemberType& type) {
    switch (type.kind) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: Byte(static_cast<uint8_t>(type.primitive)); break;
    case BinaryType::SystemClass: String(type.className); break;
    case BinaryType::Class:
        String(type.className);
        Int32(type.libraryId);
        break;
    default: break;
    }
}

void NrbfWriter::Header(int32_t rootId, int32_t headerId) {
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(headerId);
    Int32(1);
    Int32(0);
}

void NrbfWriter::Library(int32_t id, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    Int32(id);
    String(name);
}

void NrbfWriter::ClassBody(int32_t id, std::string_view name, std::span<const MemberDecl> members) {
    Int32(id);
    String(name);
    Int32(static_cast<int32_t>(members.size()));
    for (const MemberDecl& m : members) String(m.name);
    // The kinds of all members go out before any type info, the order in which ParseClass reads
    // them.
    for (const MemberDecl& m : members) Byte(static_cast<uint8_t>(m.type.kind));
    for (const MemberDecl& m : members) TypeInfo(m.type);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDecl> members,
                                          int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    ClassBody(id, name, members);
    Int32(libraryId);
}

void NrbfWriter::SystemClassWithMembersAndTypes(int32_t id, std::string_view name,
                                                std::span<const MemberDecl> members) {
    Record(RecordType::SystemClassWithMembersAndTypes);
    ClassBody(id, name, members);
}

void NrbfWriter::ClassWithId(int32_t id, int32_t metadataId) {
    Record(RecordType::ClassWithId);
    Int32(id);
    Int32(metadataId);
}

void NrbfWriter::ObjectString(int32_t id, std::string_view value) {
    Record(RecordType::BinaryObjectString);
    Int32(id);
    String(value);
}

void NrbfWriter::SingleBinaryArray(int32_t id, int32_t length, const MemberType& itemType) {
    Record(RecordType::BinaryArray);
    Int32(id);
    Byte(static_cast<uint8_t>(ArrayKind::Single));
    Int32(1);  // rank
    Int32(length);
    Byte(static_cast<uint8_t>(itemType.kind));
    TypeInfo(itemType);
}

void NrbfWriter::MemberReference(int32_t idRef) {
    Record(RecordType::MemberReference);
    Int32(idRef);
}

void NrbfWriter::Nulls(uint32_t count) {
    // The reader refuses a run of 0, so nothing is written for it.
    if (count == 0) return;
    // A single null uses ObjectNull, which is also valid for a class member. A count of 255 still
    // fits one byte; 256 needs the int32 form, 00 01 00 00.
    if (count == 1) {
        Record(RecordType::ObjectNull);
    } else if (count < 256) {
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        Int32(static_cast<int32_t>(count));
    }
}

void NrbfWriter::MessageEnd() { Record(RecordType::MessageEnd); }

}  // namespace vuvad::nrbf
