/*
 * Checks the writer and the reader of ghost shot lists against each other and against bytes laid
 * out by hand. One test fixes the writer's exact output, and a parameterized one sends lists
 * through writer and reader and looks at the records in between. For streams the writer itself
 * would not produce, Variant describes a two-shot file with one detail changed, and Build turns it
 * into bytes through NrbfWriter. The tables kAccepted and kRefused pair such a change with the
 * shots or the error expected from ReadGhostShots. The last tests feed the reader real files of
 * other types, cut streams and a size limit.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/serial/GhostShots.h"
#include "engine/serial/NrbfWriter.h"

namespace vuvad {
namespace {

using nrbf::MemberType;
using nrbf::PrimitiveType;
using nrbf::RecordType;

// Hand-laid bytes: hex digits (spaces ignored) and one-byte-length strings.
struct Bytes {
    std::vector<uint8_t> v;
    // Takes the digits in pairs, so "0a41" adds 0x0a and 0x41. Integers must be spelled low byte
    // first, as the stream stores them: 2 is 02000000. An unpaired last digit adds nothing.
    Bytes& hex(std::string_view h) {
        std::string digits;
        for (char c : h) {
            if (c != ' ') digits += c;
        }
        for (size_t i = 0; i + 1 < digits.size(); i += 2) v.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
        return *this;
    }
    // The format stores string lengths seven bits to a byte, so a single length byte is right up
    // to 127 bytes. A longer string would need a second one.
    Bytes& str(std::string_view s) {
        v.push_back(static_cast<uint8_t>(s.size()));
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
};

// The class name of the root object: a generic List with one type argument, qualified by its
// assembly. The `1 is .NET's notation for one type parameter.
const std::string kList = "System.Collections.Generic.List`1[[GhostShot, " + std::string(kGhostAssembly) + "]]";

// Floats compared by their bits, so NaN and -0 round-trip exactly.
std::vector<uint32_t> Bits(const std::vector<GhostShotData>& shots) {
    std::vector<uint32_t> out;
    for (const GhostShotData& s : shots) {
        // Eight words per shot: the time mark, three position and four rotation components. Lists
        // of different length therefore never compare equal.
        out.push_back(std::bit_cast<uint32_t>(s.timeMark));
        for (float f : s.position) out.push_back(std::bit_cast<uint32_t>(f));
        for (float f : s.rotation) out.push_back(std::bit_cast<uint32_t>(f));
    }
    return out;
}

// The expected bytes are spelled out and not made with NrbfWriter, so a mistake shared by writer
// and reader can't hide. Two shots at capacity 4 leave two empty slots, and version 7 shows that
// the argument reaches the stream.
TEST(GhostShots, WritesTheFormattersLayout) {
    const std::vector<GhostShotData> shots = {
        {0.5f, {1.0f, 2.0f, 3.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
        {20.5f, {-1.0f, 0.25f, 4.0f}, {0.5f, -0.5f, 0.5f, -0.5f}},
    };
    Bytes e;
    e.hex("00 01000000 ffffffff 01000000 00000000");  // header: root 1, no headers, version 1.0
    e.hex("0c 02000000").str(kGhostAssembly);         // library 2
    // The list, a system class: members, their types (Class GhostShot[] of library 2, Int32, Int32), values.
    e.hex("04 01000000").str(kList).hex("03000000").str("_items").str("_size").str("_version");
    // The kinds of the three members come first (04 class, 00 primitive twice), then their details
    // in the same order: class name and library, then 08 for each Int32.
    e.hex("04 00 00").str("GhostShot[]").hex("02000000 08 08");
    e.hex("09 03000000  02000000  07000000");  // _items -> 3, _size 2, _version 7
    // The item array: single, rank 1, length 4, of Class GhostShot; two references and a run of two nulls.
    e.hex("07 03000000 00 01000000 04000000 04").str("GhostShot").hex("02000000");
    // The references point ahead to objects 4 and 5, which are not written yet. 0d is a null run
    // whose count takes one byte.
    e.hex("09 04000000 09 05000000 0d 02");
    // Shot 4 defines the class; shot 5 reuses it by id.
    e.hex("05 04000000").str("GhostShot").hex("03000000").str("timeMark").str("_posMark").str("_rotMark");
    // Again kinds before details: 0b is Single for timeMark, and the two classes give their name
    // and library 2. The last 02000000 is the library of GhostShot itself.
    e.hex("00 04 04 0b").str("WB_Vector3").hex("02000000").str("WB_Quaternion").hex("02000000 02000000");
    e.hex("0000003f 09 06000000 09 07000000");  // 0.5, -> 6, -> 7
    e.hex("01 05000000 04000000 0000a441 09 08000000 09 09000000");  // 20.5, -> 8, -> 9
    // Vectors and quaternions after all shots, in the order they were referenced.
    e.hex("05 06000000").str("WB_Vector3").hex("03000000").str("x").str("y").str("z");
    e.hex("00 00 00 0b 0b 0b 02000000 0000803f 00000040 00004040");
    e.hex("05 07000000").str("WB_Quaternion").hex("04000000").str("w").str("x").str("y").str("z");
    e.hex("00 00 00 00 0b 0b 0b 0b 02000000 0000803f 00000000 00000000 00000000");  // w first
    e.hex("01 08000000 06000000 000080bf 0000803e 00008040");
    // The rotation {0.5, -0.5, 0.5, -0.5} is x, y, z, w in memory. Its w of -0.5 moves to the
    // front, which gives -0.5, 0.5, -0.5, 0.5.
    e.hex("01 09000000 07000000 000000bf 0000003f 000000bf 0000003f");
    // Here 0b is a record type, the end of the message, and not the primitive type Single as in
    // the class records above.
    e.hex("0b");

    EXPECT_EQ(WriteGhostShots(shots, 4, 7), e.v);
}

struct RoundTrip {
    size_t count;
    size_t capacity;
    RecordType tailNulls;  // record the unused slots are written as; MessageEnd for none
};

class GhostShotsRoundTrip : public testing::TestWithParam<RoundTrip> {};

// Looks at one stream in two ways: ReadGhostShots must give back the shots, and the plain record
// list must hold the expected null record and no other.
TEST_P(GhostShotsRoundTrip, ReadsBackWhatItWrote) {
    const RoundTrip& c = GetParam();
    // Values that a detour through text or arithmetic could alter. position.y takes special[i % 5]
    // and rotation.y special[(i + 2) % 5], so five shots put each value in both places, while
    // three shots give position.y just -0, NaN and infinity.
    const float special[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    std::vector<GhostShotData> shots;
    for (size_t i = 0; i < c.count; ++i) {
        const float f = static_cast<float>(i);
        shots.push_back({20.0f * f + 0.02f, {f, special[i % 5], -f}, {0.1f * f, special[(i + 2) % 5], 0.5f, -1.0f}});
    }
    const auto bytes = WriteGhostShots(shots, c.capacity, 42);
    const auto list = ReadGhostShots(bytes);
    ASSERT_TRUE(list) << list.error().ToString();
    EXPECT_EQ(Bits(list->shots), Bits(shots));
    // A capacity below the count could not hold the shots, so for count 3 and capacity 1 the array
    // length must be 3.
    EXPECT_EQ(list->capacity, std::max(c.count, c.capacity));
    EXPECT_EQ(list->version, 42);

    const auto doc = nrbf::ReadNrbf(bytes);
    ASSERT_TRUE(doc);
    std::vector<RecordType> nulls;
    // Collects nulls from the whole stream and not just from the item array, so a stray null in a
    // shot would fail the comparison too.
    for (const nrbf::Record& r : doc->records) {
        if (r.type == RecordType::ObjectNull || r.type == RecordType::ObjectNullMultiple256 ||
            r.type == RecordType::ObjectNullMultiple) {
            nulls.push_back(r.type);
        }
    }
    const std::vector<RecordType> expected =
        c.tailNulls == RecordType::MessageEnd ? std::vector<RecordType>{} : std::vector<RecordType>{c.tailNulls};
    EXPECT_EQ(nulls, expected);
}

// The cases sit on the limits of the null records. 5 shots in 260 slots leave 255, the largest
// count that fits one byte; 261 slots leave 256 and need the record with the wider count. A single
// empty slot, as with 3 of 4, is a plain ObjectNull, and a full array has no null record.
INSTANTIATE_TEST_SUITE_P(Cases, GhostShotsRoundTrip,
                         testing::Values(RoundTrip{0, 0, RecordType::MessageEnd},
                                         RoundTrip{0, 4, RecordType::ObjectNullMultiple256},
                                         RoundTrip{1, 1, RecordType::MessageEnd},
                                         RoundTrip{3, 1, RecordType::MessageEnd},  // capacity raised to the count
                                         RoundTrip{3, 4, RecordType::ObjectNull},
                                         RoundTrip{5, 260, RecordType::ObjectNullMultiple256},
                                         RoundTrip{5, 261, RecordType::ObjectNullMultiple},
                                         RoundTrip{300, 512, RecordType::ObjectNullMultiple256}));

// A two-shot ghost file built piece by piece, so one detail at a time can be
// what another producer might write, or something no producer should.
struct Member {
    std::string name;
    MemberType type;
};

MemberType Single() { return MemberType::Primitive(PrimitiveType::Single); }
MemberType Int32() { return MemberType::Primitive(PrimitiveType::Int32); }

// The defaults describe the same stream as the writer's, and a test case changes what it is about.
// Build fixes the object ids: 1 the list, 2 the library, 3 the array, 4 and 5 the shots, 6 and 8
// their positions, 7 and 9 their rotations. The 2 in the member types below is that library id.
struct Variant {
    std::string library{kGhostAssembly};
    std::string listClass = kList;
    bool listInLibrary = false;
    std::vector<Member> listMembers = {
        {"_items", MemberType::Class("GhostShot[]", 2)}, {"_size", Int32()}, {"_version", Int32()}};
    // size is what the list claims and length is the number of array slots. Build fills two shot
    // slots whatever size says, so the two can be made to disagree. length must be at least 2,
    // because Build passes length - 2 on as an unsigned count.
    int32_t size = 2;
    int32_t length = 2;
    MemberType itemType = MemberType::Class("GhostShot", 2);
    std::string shotClass = "GhostShot";
    std::vector<Member> shotMembers = {{"timeMark", Single()},
                                       {"_posMark", MemberType::Class("WB_Vector3", 2)},
                                       {"_rotMark", MemberType::Class("WB_Quaternion", 2)}};
    std::string vectorClass = "WB_Vector3";
    std::vector<Member> vectorMembers = {{"x", Single()}, {"y", Single()}, {"z", Single()}};
    std::vector<Member> quaternionMembers = {{"w", Single()}, {"x", Single()}, {"y", Single()}, {"z", Single()}};
    // Slot 0 becomes a null, and objects 4, 6 and 7 are left out of the stream.
    bool firstShotNull = false;
    // The member is written as a null and its object, 8 for the position or 9 for the rotation, is
    // left out, so that no unreferenced object remains.
    bool secondPositionNull = false;
    bool secondRotationNull = false;
    bool shareFirstPosition = false;  // the second shot refers to the first one's vector
    bool strayString = false;         // an object nothing refers to
};

// The components differ within each vector and quaternion and between the two shots, so swapped
// axes or swapped shots would show. Rotations are in x, y, z, w order.
const std::vector<GhostShotData> kShots = {
    {1.0f, {1.0f, 2.0f, 3.0f}, {0.1f, 0.2f, 0.3f, 0.9f}},
    {2.0f, {4.0f, 5.0f, 6.0f}, {0.4f, 0.5f, 0.6f, 0.7f}},
};

std::vector<nrbf::MemberDecl> Decls(const std::vector<Member>& members) {
    std::vector<nrbf::MemberDecl> out;
    for (const Member& m : members) out.push_back({m.name, m.type});
    return out;
}

// Writes the list, the item array, the shots, and then position and rotation shot by shot.
// References go out before their targets, so both places must work out the same ids: 6 + 2 * i for
// the position of shot i, and one more for its rotation.
std::vector<uint8_t> Build(const Variant& v) {
    nrbf::NrbfWriter w;
    // Values in the declared member order; primitives are all four bytes here.
    auto values = [&w](const std::vector<Member>& members, const std::function<void(const std::string&)>& object,
                       const std::function<float(const std::string&)>& number) {
        // The declared type decides how a value is written, so a case that changes a type or the
        // member order still gets bytes that fit its own declarations. Integers pass through float
        // on the way: size 2 becomes 2.0f and then Int32 2 again.
        for (const Member& m : members) {
            if (m.type.kind != nrbf::BinaryType::Primitive) object(m.name);
            else if (m.type.primitive == PrimitiveType::Single) w.Single(number(m.name));
            else w.Int32(static_cast<int32_t>(number(m.name)));
        }
    };
    w.Header(1);
    w.Library(2, v.library);
    if (v.listInLibrary) w.ClassWithMembersAndTypes(1, v.listClass, Decls(v.listMembers), 2);
    else w.SystemClassWithMembersAndTypes(1, v.listClass, Decls(v.listMembers));
    values(v.listMembers, [&](const std::string&) { w.MemberReference(3); },
           [&](const std::string& name) { return name == "_size" ? static_cast<float>(v.size) : 0.0f; });

    w.SingleBinaryArray(3, v.length, v.itemType);
    if (v.firstShotNull) w.Nulls(1);
    else w.MemberReference(4);
    w.MemberReference(5);
    // The default length of 2 asks for a run of 0 nulls, a length of 300 for 298.
    w.Nulls(static_cast<uint32_t>(v.length - 2));

    // Zero means that no shot has defined the class yet. The first shot written carries the member
    // declarations, and its id then stands for the class: normally 4, which makes the second shot
    // ClassWithId(5, 4). With firstShotNull, shot 5 is the definition itself.
    int32_t shotMeta = 0;
    for (int32_t i = v.firstShotNull ? 1 : 0; i < 2; ++i) {
        const GhostShotData& s = kShots[static_cast<size_t>(i)];
        if (shotMeta == 0) w.ClassWithMembersAndTypes(4 + i, v.shotClass, Decls(v.shotMembers), 2);
        else w.ClassWithId(4 + i, shotMeta);
        if (shotMeta == 0) shotMeta = 4 + i;
        values(v.shotMembers,
               [&](const std::string& name) {
                   const bool position = name == "_posMark";
                   // A shared position refers to 6, the first shot's vector. Without these
                   // variants the last branch gives the second shot 6 + 2 * 1 = 8 for its position
                   // and 9 for its rotation.
                   if (i == 1 && position && v.shareFirstPosition) w.MemberReference(6);
                   else if (i == 1 && position && v.secondPositionNull) w.Nulls(1);
                   else if (i == 1 && !position && v.secondRotationNull) w.Nulls(1);
                   else w.MemberReference(6 + 2 * i + (position ? 0 : 1));
               },
               [&](const std::string&) { return s.timeMark; });
    }
    int32_t vectorMeta = 0;
    int32_t quaternionMeta = 0;
    // Picks the component by member name, which leaves the file order free: w is index 3 in memory
    // even where it is declared first.
    auto axis = [](const std::string& name, const auto& xyzw) {
        return xyzw[name == "x" ? 0 : name == "y" ? 1 : name == "z" ? 2 : 3];
    };
    for (int32_t i = v.firstShotNull ? 1 : 0; i < 2; ++i) {
        const GhostShotData& s = kShots[static_cast<size_t>(i)];
        const int32_t id = 6 + 2 * i;
        // Must mirror the choice of references above. An object written without a reference would
        // be a stray one, and a reference without its object would dangle.
        if (!(i == 1 && (v.shareFirstPosition || v.secondPositionNull))) {
            if (vectorMeta == 0) w.ClassWithMembersAndTypes(id, v.vectorClass, Decls(v.vectorMembers), 2);
            else w.ClassWithId(id, vectorMeta);
            if (vectorMeta == 0) vectorMeta = id;
            // position has three elements, so an added member w gets 0 and must not reach axis,
            // which would index element 3.
            values(v.vectorMembers, [&](const std::string&) { w.Nulls(1); },
                   [&](const std::string& name) { return name == "w" ? 0.0f : axis(name, s.position); });
        }
        if (!(i == 1 && v.secondRotationNull)) {
            if (quaternionMeta == 0) w.ClassWithMembersAndTypes(id + 1, "WB_Quaternion", Decls(v.quaternionMembers), 2);
            else w.ClassWithId(id + 1, quaternionMeta);
            if (quaternionMeta == 0) quaternionMeta = id + 1;
            values(v.quaternionMembers, [&](const std::string&) { w.Nulls(1); },
                   [&](const std::string& name) { return axis(name, s.rotation); });
        }
    }
    // Id 50 lies clear of 1 to 9, which the other objects use.
    if (v.strayString) w.ObjectString(50, "stray");
    w.MessageEnd();
    return w.Take();
}

// Ties the fixture to the real writer. Without this test, a refusal below could come from a slip
// in Build and not from the changed detail. It also pins the writer's default arguments to version
// 0 and an array as long as the list.
TEST(GhostShots, VariantFixtureMatchesTheWriter) {
    EXPECT_EQ(Build(Variant{}), WriteGhostShots(kShots));
}

// change alters a default Variant. expect turns a copy of kShots into what should be read, and is
// left empty where the shots must come out unchanged.
struct Accepted {
    const char* name;
    std::function<void(Variant&)> change;
    std::function<void(std::vector<GhostShotData>&)> expect;
};

// Member order is free because values go by name: with x first and w last in the file, the shots
// must still read the same. The two null cases fall back to different values, since a rotation of
// four zeros would not be the identity.
const Accepted kAccepted[] = {
    {"another library name", [](Variant& v) { v.library = "Game.Scripts, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null"; }, {}},
    {"list in a library", [](Variant& v) { v.listInLibrary = true; }, {}},
    {"list type argument without assembly",
     [](Variant& v) { v.listClass = "System.Collections.Generic.List`1[[GhostShot]]"; }, {}},
    {"quaternion members in x y z w order",
     [](Variant& v) { v.quaternionMembers = {{"x", Single()}, {"y", Single()}, {"z", Single()}, {"w", Single()}}; }, {}},
    {"spare capacity", [](Variant& v) { v.length = 300; }, {}},
    {"missing position reads as zero", [](Variant& v) { v.secondPositionNull = true; },
     [](std::vector<GhostShotData>& s) { s[1].position = {0.0f, 0.0f, 0.0f}; }},
    {"missing rotation reads as identity", [](Variant& v) { v.secondRotationNull = true; },
     [](std::vector<GhostShotData>& s) { s[1].rotation = {0.0f, 0.0f, 0.0f, 1.0f}; }},
    {"shared position", [](Variant& v) { v.shareFirstPosition = true; },
     [](std::vector<GhostShotData>& s) { s[1].position = s[0].position; }},
};

class GhostShotsAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(GhostShotsAccepts, WhatOtherProducersMayWrite) {
    Variant v;
    GetParam().change(v);
    auto expected = kShots;
    // Calling an empty std::function throws std::bad_function_call.
    if (GetParam().expect) GetParam().expect(expected);
    const auto list = ReadGhostShots(Build(v));
    ASSERT_TRUE(list) << list.error().ToString();
    EXPECT_EQ(list->shots, expected);
}

// record is the type of the record that the error must blame, and message is a part of the error's
// text.
struct Refused {
    const char* name;
    std::function<void(Variant&)> change;
    RecordType record;
    const char* message;
};

// The record tells where a fault is noticed. Size 1 with two shots is blamed on ClassWithId, the
// record of shot 5, while size 3 for two slots is blamed on the list. In the case "position of
// another class" the shot still declares WB_Vector3, so the refusal has to come from the class of
// the object itself.
const Refused kRefused[] = {
    {"list of another type", [](Variant& v) { v.listClass = "System.Collections.Generic.List`1[[GhostShotX, A]]"; },
     RecordType::SystemClassWithMembersAndTypes, "not a List of GhostShot"},
    {"list name smuggling a nested type",
     [](Variant& v) { v.listClass = "System.Collections.Generic.List`1[[GhostShot, A]], [[Evil, B]]"; },
     RecordType::SystemClassWithMembersAndTypes, "not a List of GhostShot"},
    {"list without _version", [](Variant& v) { v.listMembers.pop_back(); }, RecordType::SystemClassWithMembersAndTypes,
     "has 2 members, not 3"},
    {"list size as a float", [](Variant& v) { v.listMembers[1].type = Single(); },
     RecordType::SystemClassWithMembersAndTypes, "member 'System.Collections.Generic.List`1"},
    {"items of another class", [](Variant& v) { v.listMembers[0].type = MemberType::Class("Entity[]", 2); },
     RecordType::SystemClassWithMembersAndTypes, "is Class(Entity[]), not Class(GhostShot[])"},
    {"negative size", [](Variant& v) { v.size = -1; }, RecordType::SystemClassWithMembersAndTypes, "negative list size -1"},
    {"size beyond the array", [](Variant& v) { v.size = 3; }, RecordType::SystemClassWithMembersAndTypes,
     "list size 3 exceeds the item array's length 2"},
    {"shot beyond the size", [](Variant& v) { v.size = 1; }, RecordType::ClassWithId, "item 1 lies beyond the list size 1"},
    {"null shot", [](Variant& v) { v.firstShotNull = true; }, RecordType::ObjectNull, "shot 0 is null"},
    {"array of another class", [](Variant& v) { v.itemType = MemberType::Class("Other", 2); }, RecordType::BinaryArray,
     "holds Class(Other), not Class(GhostShot)"},
    {"shot of another class", [](Variant& v) { v.shotClass = "GhostShot2"; }, RecordType::ClassWithMembersAndTypes,
     "shot 0 is a 'GhostShot2', not a 'GhostShot'"},
    {"shot member renamed", [](Variant& v) { v.shotMembers[1].name = "posMark"; }, RecordType::ClassWithMembersAndTypes,
     "class 'GhostShot' has no member '_posMark'"},
    {"time mark as an int", [](Variant& v) { v.shotMembers[0].type = Int32(); }, RecordType::ClassWithMembersAndTypes,
     "member 'GhostShot.timeMark' is Primitive(Int32), not Primitive(Single)"},
    {"position of another class", [](Variant& v) { v.vectorClass = "Vector3"; }, RecordType::ClassWithMembersAndTypes,
     "_posMark of shot 0 is a 'Vector3', not a 'WB_Vector3'"},
    {"vector with a fourth member", [](Variant& v) { v.vectorMembers.push_back({"w", Single()}); },
     RecordType::ClassWithMembersAndTypes, "class 'WB_Vector3' has 4 members, not 3"},
    {"an object nobody refers to", [](Variant& v) { v.strayString = true; }, RecordType::BinaryObjectString,
     "a BinaryObjectString that is not part of the ghost list"},
};

class GhostShotsRefuses : public testing::TestWithParam<Refused> {};

TEST_P(GhostShotsRefuses, NamingTheRecord) {
    Variant v;
    GetParam().change(v);
    const auto bytes = Build(v);
    // The plain parser must take the stream, so that the refusal below comes from the rules for
    // ghost lists and not from broken framing.
    ASSERT_TRUE(nrbf::ReadNrbf(bytes)) << "the fixture itself must be a well-formed stream";
    const auto list = ReadGhostShots(bytes);
    ASSERT_FALSE(list);
    EXPECT_EQ(list.error().record, nrbf::RecordTypeName(GetParam().record)) << list.error().ToString();
    EXPECT_NE(list.error().message.find(GetParam().message), std::string::npos) << list.error().ToString();
}

// GoogleTest allows letters, digits and underscores in these names, so "shot member renamed"
// becomes shot_member_renamed. Names must also be unique within a suite, so two cases may not
// differ in punctuation alone.
template <class T>
std::string CaseName(const testing::TestParamInfo<T>& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the two structs. Without them a parameter would be printed as raw bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Cases, GhostShotsAccepts, testing::ValuesIn(kAccepted), CaseName<Accepted>);
INSTANTIATE_TEST_SUITE_P(Cases, GhostShotsRefuses, testing::ValuesIn(kRefused), CaseName<Refused>);

// Reads unformatted, so whitespace bytes are kept. A file that can't be opened gives an empty
// vector, which the caller has to check for.
std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(std::filesystem::path(VUVAD_TEST_DATA_DIR) / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GhostShots, RefusesRealListsOfOtherTypes) {
    struct Case {
        const char* file;
        size_t offset;
        const char* root;
    };
    // 0x11 is 17, the size of the header record with its type byte and four Int32s, so in the
    // first file the error points right behind the header. In the second it points further in, at
    // 85.
    for (const Case& c : {Case{"ListInt32.bin", 0x11, "List`1[[System.Int32"}, Case{"game_data.dat", 0x55, "TestData.GameData"}}) {
        SCOPED_TRACE(c.file);
        const auto bytes = ReadFixture(c.file);
        ASSERT_FALSE(bytes.empty());
        const auto list = ReadGhostShots(bytes);
        ASSERT_FALSE(list);
        EXPECT_EQ(list.error().offset, c.offset);
        EXPECT_NE(list.error().message.find(c.root), std::string::npos) << list.error().ToString();
    }
}

TEST(GhostShots, RefusesEveryTruncationAndIgnoresTrailingBytes) {
    auto bytes = WriteGhostShots(kShots, 3);
    // n ends at size - 1, so a stream that lacks just its closing end record must be refused too.
    // The reported offset may equal n, the end of the cut data, but not pass it.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const auto list = ReadGhostShots(std::span(bytes.data(), n));
        ASSERT_FALSE(list) << "cut to " << n;
        EXPECT_LE(list.error().offset, n);
    }
    // The reader has to stop at the end record, before these bytes, the first of which is the type
    // byte of a header.
    bytes.insert(bytes.end(), {0x00, 0xff, 0x07, 0x0b});
    const auto list = ReadGhostShots(bytes);
    ASSERT_TRUE(list) << list.error().ToString();
    EXPECT_EQ(list->shots, kShots);
}

// The limit is inclusive: four shots pass with a limit of 4 and are refused with 3.
TEST(GhostShots, ReadsNoLongerAListThanTheWriterMayWrite) {
    const std::vector<GhostShotData> four(4, kShots[0]);
    const auto bytes = WriteGhostShots(four);
    EXPECT_TRUE(ReadGhostShots(bytes, 4));
    const auto refused = ReadGhostShots(bytes, 3);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("list size 4 is more than the 3 shots"), std::string::npos)
        << refused.error().ToString();
}

}  // namespace
}  // namespace vuvad
