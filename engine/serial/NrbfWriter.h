#pragma once
// Writes binary remoting records byte for byte as the format lays them out.
// The writer keeps no state beyond the bytes: ids, order and consistency are
// the caller's to get right (NrbfReader checks them).

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serial/Nrbf.h"

namespace vuvad::nrbf {

struct MemberDecl {
    std::string_view name;
    MemberType type;
};

class NrbfWriter {
public:
    void Header(int32_t rootId, int32_t headerId = -1);
    void Library(int32_t id, std::string_view name);
    void ClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDecl> members,
                                  int32_t libraryId);
    void SystemClassWithMembersAndTypes(int32_t id, std::string_view name, std::span<const MemberDecl> members);
    void ClassWithId(int32_t id, int32_t metadataId);
    void ObjectString(int32_t id, std::string_view value);
    // A one-dimensional BinaryArray starting at index 0; the elements follow.
    void SingleBinaryArray(int32_t id, int32_t length, const MemberType& itemType);
    void MemberReference(int32_t idRef);
    // The shortest null records for `count` consecutive array slots.
    void Nulls(uint32_t count);
    void MessageEnd();

    // Pieces of records, for values and for building unusual streams.
    void Byte(uint8_t v) { out_.push_back(v); }
    void Int32(int32_t v);
    void Single(float v);
    void Length7(uint32_t v);
    void String(std::string_view s);  // 7-bit length, then the UTF-8 bytes
    void TypeInfo(const MemberType& type);

    const std::vector<uint8_t>& bytes() const { return out_; }
    std::vector<uint8_t> Take() { return std::move(out_); }

private:
    void Record(RecordType type) { out_.push_back(static_cast<uint8_t>(type)); }
    void ClassBody(int32_t id, std::string_view name, std::span<const MemberDecl> members);

    std::vector<uint8_t> out_;
};

}  // namespace vuvad::nrbf
