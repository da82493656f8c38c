/*
 * Converts a ghost recording, a list of timed positions and rotations, to and from the .NET binary
 * serialization format. Writing emits records in a fixed order with object ids computed from the
 * shot count. Reading first parses the bytes under size limits, then the Decoder follows
 * references from the root list to the item array, the shots and their vectors, checking class
 * names and member types on the way. It marks the records it reaches and refuses a stream with any
 * left over. Inside the Decoder a failure is an exception; callers receive it as an error result.
 */
#include "engine/serial/GhostShots.h"

#include <algorithm>
#include <cassert>
#include <string>

#include <fmt/format.h>

#include "engine/serial/NrbfWriter.h"

namespace vuvad {
namespace {

using nrbf::BinaryType;
using nrbf::MemberDecl;
using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::Record;
using nrbf::RecordType;
using nrbf::Value;
using nrbf::ValueKind;

constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
constexpr std::string_view kShot = "GhostShot";
constexpr std::string_view kShotArray = "GhostShot[]";
constexpr std::string_view kVector = "WB_Vector3";
constexpr std::string_view kQuaternion = "WB_Quaternion";

// Records per shot: the array's reference, the shot, its two references, the
// vector and the quaternion.
constexpr size_t kRecordsPerShot = 6;
// Values per shot: the array slot, three shot members, three plus four floats.
constexpr size_t kValuesPerShot = 11;

// Object ids as the platform's formatter hands them out: the list first, then
// the library, the item array, every shot, then each shot's vector and
// quaternion in turn.
constexpr int32_t kListId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kArrayId = 3;
constexpr int32_t kFirstShotId = 4;

// One row of a class description, used both to declare members when writing and to check them when
// reading, so the two stay in step. `primitive` matters only for the Primitive kind and
// `className` only for Class.
struct Expected {
    std::string_view name;
    BinaryType kind;
    PrimitiveType primitive = PrimitiveType::None;
    std::string_view className = {};
};

// The order is relied on twice: ReadList takes items, size and version as layout 0, 1 and 2, and
// the writer emits the values in this sequence.
constexpr Expected kListMembers[] = {
    {"_items", BinaryType::Class, PrimitiveType::None, kShotArray},
    {"_size", BinaryType::Primitive, PrimitiveType::Int32},
    {"_version", BinaryType::Primitive, PrimitiveType::Int32},
};
constexpr Expected kShotMembers[] = {
    {"timeMark", BinaryType::Primitive, PrimitiveType::Single},
    {"_posMark", BinaryType::Class, PrimitiveType::None, kVector},
    {"_rotMark", BinaryType::Class, PrimitiveType::None, kQuaternion},
};
constexpr Expected kVectorMembers[] = {
    {"x", BinaryType::Primitive, PrimitiveType::Single},
    {"y", BinaryType::Primitive, PrimitiveType::Single},
    {"z", BinaryType::Primitive, PrimitiveType::Single},
};
// The quaternion record lists w first: the formatter writes members in declaration order.
constexpr Expected kQuaternionMembers[] = {
    {"w", BinaryType::Primitive, PrimitiveType::Single},
    {"x", BinaryType::Primitive, PrimitiveType::Single},
    {"y", BinaryType::Primitive, PrimitiveType::Single},
    {"z", BinaryType::Primitive, PrimitiveType::Single},
};

// The writer always names kGhostAssembly as the library, while IsShotListName accepts another one
// when reading.
std::string ListName() { return fmt::format("{}{}, {}]]", kListPrefix, kShot, kGhostAssembly); }

template <size_t N>
std::vector<MemberDecl> Decls(const Expected (&members)[N]) {
    std::vector<MemberDecl> out;
    for (const Expected& e : members) {
        MemberType t = e.kind == BinaryType::Primitive ? MemberType::Primitive(e.primitive)
                                                       : MemberType::Class(std::string(e.className), kLibraryId);
        out.push_back({e.name, std::move(t)});
    }
    return out;
}

std::string Describe(const Expected& e) {
    return e.kind == BinaryType::Primitive ? fmt::format("Primitive({})", nrbf::PrimitiveTypeName(e.primitive))
                                           : fmt::format("Class({})", e.className);
}

// "System.Collections.Generic.List`1[[GhostShot, <any library>]]"
bool IsShotListName(std::string_view name) {
    constexpr std::string_view suffix = "]]";
    // Without this check the prefix and suffix could overlap in a short name, and the length
    // computed for `arg` would wrap around.
    if (name.size() < kListPrefix.size() + suffix.size()) return false;
    if (!name.starts_with(kListPrefix) || !name.ends_with(suffix)) return false;
    std::string_view arg = name.substr(kListPrefix.size(), name.size() - kListPrefix.size() - suffix.size());
    if (!arg.starts_with(kShot)) return false;
    arg.remove_prefix(kShot.size());
    if (arg.empty()) return true;
    // After the class name only the end or a comma and a library may follow, so a longer name such
    // as GhostShotX fails. Brackets are refused because they would mean a further type argument or
    // a nested type.
    return arg.starts_with(", ") && arg.find_first_of("[]") == std::string_view::npos;
}

// Carries nothing itself; the details are in Decoder::error, which Fail fills in before throwing.
struct Failure {};

// Holds the document by reference, so the document must outlive it. `seen_` has one flag per
// record, and an instance is meant for a single Run.
class Decoder {
public:
    Decoder(const nrbf::Document& doc, size_t maxShots)
        : doc_(doc), seen_(doc.records.size(), false), maxShots_(maxShots) {}

    GhostList Run() {
        // Marks the records that frame the stream and belong to no object, so the final sweep
        // doesn't report them. Method messages are turned down here, before any object is read.
        for (size_t i = 0; i < doc_.records.size(); ++i) {
            const Record& r = doc_.records[i];
            switch (r.type) {
            case RecordType::SerializedStreamHeader:
            case RecordType::BinaryLibrary:
            case RecordType::MessageEnd: seen_[i] = true; break;
            case RecordType::BinaryMethodCall:
            case RecordType::BinaryMethodReturn: Fail(r, "a remote method message, not a ghost recording");
            default: break;
            }
        }
        const uint32_t root = doc_.FindObjectIndex(doc_.header.rootId);
        if (root == nrbf::kNoRecord) Fail(doc_.records[0], "the stream has no root object");
        GhostList out = ReadList(doc_.records[root]);
        // Whatever is still unmarked was never reached from the root list. Refusing it means that
        // nothing in the stream is silently dropped.
        for (size_t i = 0; i < doc_.records.size(); ++i) {
            if (!seen_[i]) {
                const Record& r = doc_.records[i];
                Fail(r, fmt::format("a {} that is not part of the ghost list", nrbf::RecordTypeName(r.type)));
            }
        }
        return out;
    }

    nrbf::Error error;

private:
    // Never returns, so code after a failed check can use the pointer or index it has just tested.
    [[noreturn]] void Fail(const Record& r, std::string message) {
        error.offset = r.offset;
        error.record = std::string(nrbf::RecordTypeName(r.type));
        error.recordOffset = r.offset;
        error.message = std::move(message);
        throw Failure{};
    }

    // The index comes from the address, so `r` must be the element inside doc_.records and not a
    // copy.
    void See(const Record& r) { seen_[static_cast<size_t>(&r - doc_.records.data())] = true; }

    // The object a member or element names; nullptr for null.
    const Record* Target(const Record& holder, const Value& v, std::string_view what) {
        // Marks the record that holds the value itself, such as a reference. The object a
        // reference leads to is a separate record, which the caller marks with See.
        if (v.record != nrbf::kNoRecord) seen_[v.record] = true;
        switch (v.kind) {
        case ValueKind::Null: return nullptr;
        case ValueKind::Reference: return doc_.FindObject(v.idRef);  // the walker checked it exists
        case ValueKind::Record: return &doc_.records[v.record];
        case ValueKind::Primitive: break;
        }
        Fail(holder, fmt::format("{} is a primitive value, not an object", what));
    }

    // Checks the class and its members; the index of each expected member.
    template <size_t N>
    std::array<size_t, N> Layout(const Record& r, std::string_view className, const Expected (&members)[N],
                                 std::string_view what) {
        // Gives null for a record that isn't a class object, so that case gets its own message
        // before the name is compared.
        const nrbf::ClassInfo* info = doc_.ClassOf(r);
        if (!info) Fail(r, fmt::format("{} is a {}, not a {} object", what, nrbf::RecordTypeName(r.type), className));
        if (info->name != className) Fail(r, fmt::format("{} is a '{}', not a '{}'", what, info->name, className));
        return Members(r, *info, members);
    }

    // Entry i of the result is the position in the stream of expected member i, so the stream may
    // list members in another order. A vector stored as z, x, y gives 1, 2, 0 for x, y, z.
    template <size_t N>
    std::array<size_t, N> Members(const Record& r, const nrbf::ClassInfo& info, const Expected (&members)[N]) {
        // The checks below compare declared types, so a class written without them can't be
        // verified.
        if (!info.hasTypes) Fail(r, fmt::format("class '{}' is written without member types", info.name));
        if (info.memberNames.size() != N) {
            Fail(r, fmt::format("class '{}' has {} members, not {}", info.name, info.memberNames.size(), N));
        }
        std::array<size_t, N> layout{};
        for (size_t i = 0; i < N; ++i) {
            const Expected& e = members[i];
            const int index = info.MemberIndex(e.name);
            if (index < 0) Fail(r, fmt::format("class '{}' has no member '{}'", info.name, e.name));
            const MemberType& t = info.memberTypes[static_cast<size_t>(index)];
            // For class members only the name is compared, not the library it comes from.
            const bool same = t.kind == e.kind &&
                              (e.kind == BinaryType::Primitive ? t.primitive == e.primitive : t.className == e.className);
            if (!same) Fail(r, fmt::format("member '{}.{}' is {}, not {}", info.name, e.name, t.Describe(), Describe(e)));
            layout[i] = static_cast<size_t>(index);
        }
        // Same count and every distinct name found: the members are exactly these.
        return layout;
    }

    GhostList ReadList(const Record& list) {
        See(list);
        const nrbf::ClassInfo* info = doc_.ClassOf(list);
        if (!info || !IsShotListName(info->name)) {
            const std::string what = info ? fmt::format("'{}'", info->name) : std::string(nrbf::RecordTypeName(list.type));
            Fail(list, fmt::format("the root object is {}, not a List of GhostShot", what));
        }
        // Calls Members directly, because Layout wants one exact class name and the list's name
        // may contain any library.
        const auto layout = Members(list, *info, kListMembers);
        const int64_t size = list.values[layout[1]].AsInt64();
        GhostList out;
        out.version = static_cast<int32_t>(list.values[layout[2]].AsInt64());
        if (size < 0) Fail(list, fmt::format("negative list size {}", size));
        // The sign is checked first, so the cast to unsigned can't turn a negative size into a
        // huge one.
        if (static_cast<uint64_t>(size) > maxShots_)
            Fail(list, fmt::format("list size {} is more than the {} shots a ghost file may hold", size, maxShots_));

        const Record* items = Target(list, list.values[layout[0]], "_items");
        if (!items) Fail(list, "the list has no item array");
        See(*items);
        const nrbf::ArrayInfo* array = doc_.ArrayOf(*items);
        if (items->type != RecordType::BinaryArray || !array) {
            Fail(*items, fmt::format("the list's items are a {}, not an array of GhostShot", nrbf::RecordTypeName(items->type)));
        }
        if (array->kind != nrbf::ArrayKind::Single) Fail(*items, "the item array is not a plain one-dimensional array");
        if (array->itemType.kind != BinaryType::Class || array->itemType.className != kShot) {
            Fail(*items, fmt::format("the item array holds {}, not Class(GhostShot)", array->itemType.Describe()));
        }
        // Keeps the array's full length apart from the number of shots, so the unused slots can be
        // written out again.
        out.capacity = array->total;
        if (static_cast<uint64_t>(size) > array->total) {
            Fail(list, fmt::format("list size {} exceeds the item array's length {}", size, array->total));
        }

        // Reserves no more than the values really present, so a large claimed size alone doesn't
        // cause a large allocation.
        out.shots.reserve(std::min<size_t>(static_cast<size_t>(size), items->values.size()));
        // Counts array positions, not values, since one null entry can stand for a run. With size
        // 2 and length 8, two references bring it to 2 and a null run of 6 to 8.
        uint64_t slot = 0;
        for (const Value& v : items->values) {
            if (v.kind == ValueKind::Null) {
                seen_[v.record] = true;
                // Nulls are allowed only as unused capacity after the last shot.
                if (slot < static_cast<uint64_t>(size)) Fail(doc_.records[v.record], fmt::format("shot {} is null", slot));
                slot += v.nullCount;
                continue;
            }
            const std::string what = fmt::format("shot {}", slot);
            const Record* shot = Target(*items, v, what);
            // Null entries were handled above, so `shot` points to an object here.
            if (slot >= static_cast<uint64_t>(size)) {
                Fail(*shot, fmt::format("item {} lies beyond the list size {}", slot, size));
            }
            // The shot is copied out, so two slots that refer to the same object give two equal
            // entries.
            out.shots.push_back(ReadShot(*shot, what));
            ++slot;
        }
        return out;
    }

    // A null position or rotation is accepted and leaves the defaults of GhostShotData in place; a
    // null shot is not.
    GhostShotData ReadShot(const Record& r, std::string_view what) {
        See(r);
        const auto layout = Layout(r, kShot, kShotMembers, what);
        GhostShotData shot;
        shot.timeMark = r.values[layout[0]].AsSingle();
        if (const Record* pos = Target(r, r.values[layout[1]], "_posMark")) {
            See(*pos);
            const auto p = Layout(*pos, kVector, kVectorMembers, fmt::format("_posMark of {}", what));
            for (size_t i = 0; i < 3; ++i) shot.position[i] = pos->values[p[i]].AsSingle();
        }
        if (const Record* rot = Target(r, r.values[layout[2]], "_rotMark")) {
            See(*rot);
            const auto q = Layout(*rot, kQuaternion, kQuaternionMembers, fmt::format("_rotMark of {}", what));
            // Stored w, x, y, z; kept x, y, z, w.
            for (size_t i = 0; i < 3; ++i) shot.rotation[i] = rot->values[q[i + 1]].AsSingle();
            shot.rotation[3] = rot->values[q[0]].AsSingle();
        }
        return shot;
    }

    const nrbf::Document& doc_;
    std::vector<bool> seen_;
    size_t maxShots_;
};

}  // namespace

// Scales the parser's limits with the number of shots: 1000 shots allow 6064 records and 11064
// values. The extra 64 covers what occurs once per stream, such as the header, the library, the
// list, the array and the end record.
nrbf::Limits GhostLimits(size_t maxShots) {
    nrbf::Limits limits;
    limits.maxRecords = maxShots * kRecordsPerShot + 64;
    limits.maxValues = maxShots * kValuesPerShot + 64;
    return limits;
}

std::vector<uint8_t> WriteGhostShots(std::span<const GhostShotData> shots, size_t capacity, int32_t version) {
    // Checked only in builds with assertions on; keeping within the limit is the caller's duty.
    assert(shots.size() <= kMaxGhostShots);
    const auto count = static_cast<int32_t>(shots.size());
    // The array is at least as long as the shots need and at most as long as the reader's default
    // limit. Three shots with capacity 0 give length 3, with capacity 8 they give 8.
    const auto length = static_cast<int32_t>(std::clamp<size_t>(capacity, shots.size(), GhostLimits().maxArrayLength));
    // Ids are fixed before the objects are written, so references can point ahead. With three
    // shots, the shots are 4 to 6, the vectors 7, 9 and 11, and the quaternions 8, 10 and 12.
    const int32_t firstVectorId = kFirstShotId + count;

    nrbf::NrbfWriter w;
    w.Header(kListId);
    w.Library(kLibraryId, kGhostAssembly);
    // Only declares the class; the three values written next must follow the order of
    // kListMembers.
    w.SystemClassWithMembersAndTypes(kListId, ListName(), Decls(kListMembers));
    w.MemberReference(kArrayId);
    w.Int32(count);
    w.Int32(version);

    w.SingleBinaryArray(kArrayId, length, MemberType::Class(std::string(kShot), kLibraryId));
    for (int32_t i = 0; i < count; ++i) w.MemberReference(kFirstShotId + i);
    // Fills the unused capacity: length 8 with three shots leaves 5 nulls.
    w.Nulls(static_cast<uint32_t>(length - count));

    const auto shotDecls = Decls(kShotMembers);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = kFirstShotId + i;
        // The first shot carries the class description. Later ones name that shot's id and hold
        // only their values, so it has to come first in the stream.
        if (i == 0) w.ClassWithMembersAndTypes(id, kShot, shotDecls, kLibraryId);
        else w.ClassWithId(id, kFirstShotId);
        w.Single(shots[static_cast<size_t>(i)].timeMark);
        // Both objects come after the last shot; the ids must match the `posId` arithmetic in the
        // loop below.
        w.MemberReference(firstVectorId + 2 * i);
        w.MemberReference(firstVectorId + 2 * i + 1);
    }

    const auto vectorDecls = Decls(kVectorMembers);
    const auto quaternionDecls = Decls(kQuaternionMembers);
    for (int32_t i = 0; i < count; ++i) {
        const GhostShotData& s = shots[static_cast<size_t>(i)];
        const int32_t posId = firstVectorId + 2 * i;
        if (i == 0) w.ClassWithMembersAndTypes(posId, kVector, vectorDecls, kLibraryId);
        else w.ClassWithId(posId, firstVectorId);
        for (float f : s.position) w.Single(f);

        // Vectors and quaternions alternate but are separate classes, so each has its own first
        // object that later ones refer to.
        if (i == 0) w.ClassWithMembersAndTypes(posId + 1, kQuaternion, quaternionDecls, kLibraryId);
        else w.ClassWithId(posId + 1, firstVectorId + 1);
        // w goes first to match kQuaternionMembers, although it is kept last in memory; ReadShot
        // undoes the same shift.
        w.Single(s.rotation[3]);
        for (size_t k = 0; k < 3; ++k) w.Single(s.rotation[k]);
    }
    w.MessageEnd();
    return w.Take();
}

// Works on a document that is already parsed. Only Failure is caught, so other exceptions, such as
// running out of memory, pass through to the caller.
nrbf::Result<GhostList> DecodeGhostShots(const nrbf::Document& doc, size_t maxShots) {
    Decoder decoder(doc, maxShots);
    try {
        return decoder.Run();
    } catch (const Failure&) {
        return decoder.error;
    }
}

nrbf::Result<GhostList> ReadGhostShots(std::span<const uint8_t> bytes, size_t maxShots) {
    // The same `maxShots` limits both stages: an oversized stream is stopped while parsing, and
    // the list size is checked again while decoding.
    auto doc = nrbf::ReadNrbf(bytes, GhostLimits(maxShots));
    if (!doc) return doc.error();
    return DecodeGhostShots(doc.value(), maxShots);
}

}  // namespace vuvad
