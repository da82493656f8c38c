/*
 * Tests ReadNrbf from two sides: sample files on disk, compared with text listings and known
 * values, and streams built in memory with NrbfWriter, mostly to see them refused. A successful
 * read yields a document whose records stand in stream order together with the offset where
 * reading stopped; a failed one yields an Error with an offset, a record name and a message. The
 * built streams share one layout on which the expected offsets rest: the header fills bytes 0 to
 * 16, so the first body record has its type byte at 17, its object id, if it has one, at 18 and
 * its next field at 22.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "engine/serial/NrbfReader.h"
#include "engine/serial/NrbfWriter.h"

namespace vuvad::nrbf {
namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(VUVAD_SAMPLES_DIR) / "nrbf";

// A file that can't be opened gives an empty vector rather than an error, which ReadNrbf then
// refuses as an empty stream.
std::vector<uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns an empty list when the sample folder is absent, so callers must assert that it isn't
// empty or their loops would pass without testing a single file. The listings lie under the same
// root, but their .txt extension keeps them out.
std::vector<fs::path> SampleStreams() {
    std::vector<fs::path> out;
    if (!fs::exists(kSamples)) return out;
    for (const auto& entry : fs::recursive_directory_iterator(kSamples)) {
        const auto ext = entry.path().extension();
        if (entry.is_regular_file() && (ext == ".bin" || ext == ".dat")) out.push_back(entry.path());
    }
    // Directory iteration has no defined order; sorting makes the first failing sample the same on
    // each run.
    std::sort(out.begin(), out.end());
    return out;
}

// The listing beside each sample: one "0xOFFSET RecordName" line per record
// and the offset where the stream ends.
struct Listing {
    std::vector<std::pair<size_t, std::string>> records;
    size_t end = 0;
};

// Finds the listing by flattening folder and file name into one: tvarney/primitives.dat maps to
// records/tvarney__primitives.dat.records.txt. A missing listing yields no records and an end of
// 0, so the caller has to check for that before comparing.
Listing ReadListing(const fs::path& sample) {
    const fs::path path = kSamples / "records" /
                          (sample.parent_path().filename().string() + "__" + sample.filename().string() + ".records.txt");
    Listing listing;
    std::ifstream in(path);
    const std::regex recordLine(R"(^0x([0-9a-f]+)\s+(\w+))");
    const std::regex endLine(R"(^-- stream ends at offset 0x([0-9a-f]+))");
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
        // The captured digits carry no 0x prefix, hence the explicit base 16. The match refers
        // into `line`, so it must be used up before the next getline overwrites that string.
        if (std::regex_search(line, m, recordLine)) listing.records.emplace_back(std::stoul(m[1], nullptr, 16), m[2]);
        else if (std::regex_search(line, m, endLine)) listing.end = std::stoul(m[1], nullptr, 16);
    }
    return listing;
}

// Comparing whole (offset, name) lists catches a skipped or extra record as well as a wrong type.
// A reader that misjudges one record's size shows up at the offset of the record after it.
TEST(NrbfReader, WalksEverySampleRecordByRecord) {
    const auto samples = SampleStreams();
    ASSERT_FALSE(samples.empty()) << "no samples under " << kSamples;
    for (const fs::path& sample : samples) {
        SCOPED_TRACE(sample.string());
        const auto bytes = ReadBytes(sample);
        const auto doc = ReadNrbf(bytes);
        ASSERT_TRUE(doc) << doc.error().ToString();
        const Listing listing = ReadListing(sample);
        ASSERT_FALSE(listing.records.empty()) << "no listing";
        std::vector<std::pair<size_t, std::string>> walked;
        for (const Record& r : doc->records) walked.emplace_back(r.offset, std::string(RecordTypeName(r.type)));
        EXPECT_EQ(walked, listing.records);
        EXPECT_EQ(doc->end, listing.end);
    }
}

// Cuts each sample at every length from 0 to one byte short of its end. The refusal alone isn't
// enough: an error offset beyond n would mean that the reader's position had run past the bytes it
// was given.
TEST(NrbfReader, EveryTruncatedSampleIsRefusedWithinItsBytes) {
    const auto samples = SampleStreams();
    ASSERT_FALSE(samples.empty()) << "no samples under " << kSamples;
    for (const fs::path& sample : samples) {
        const auto bytes = ReadBytes(sample);
        // The bound is the parsed end and not the file size, because bytes after the end of the
        // stream could be cut off without making it invalid.
        const size_t end = ReadNrbf(bytes)->end;
        for (size_t n = 0; n < end; ++n) {
            const auto doc = ReadNrbf(std::span(bytes.data(), n));
            ASSERT_FALSE(doc) << sample << " cut to " << n << " bytes";
            EXPECT_LE(doc.error().offset, n) << sample << " cut to " << n;
        }
    }
}

TEST(NrbfReader, DecodesEveryPrimitiveType) {
    const fs::path path = kSamples / "tvarney" / "primitives.dat";
    ASSERT_TRUE(fs::exists(path)) << "no " << path;
    // The byte vector is a temporary that is gone after this statement, so the checks below work
    // only with what `doc` holds.
    const auto doc = ReadNrbf(ReadBytes(path));
    ASSERT_TRUE(doc) << doc.error().ToString();
    const Record& r = *doc->FindObject(doc->header.rootId);
    const ClassInfo& info = *doc->ClassOf(r);
    // Looks a member up by name through the class, then takes the value at the same position in
    // the record. EXPECT_GE doesn't stop the test, so an unknown name goes on with -1, which
    // becomes a huge index and makes at() throw instead of reading out of range.
    auto value = [&](std::string_view name) -> const Value& {
        const int i = info.MemberIndex(name);
        EXPECT_GE(i, 0) << name;
        return r.values.at(static_cast<size_t>(i));
    };
    // `bits` is the raw pattern widened with zeros, not with the sign. The casts in the table go
    // through the unsigned type of the same width for that reason: -39 as an SByte is stored as
    // 217, and -30754 as an Int16 as 34782.
    struct Case {
        const char* member;
        PrimitiveType type;
        uint64_t bits;
    };
    const Case cases[] = {
        {"bool_v", PrimitiveType::Boolean, 1},
        {"byte_v", PrimitiveType::Byte, 75},
        {"sbyte_v", PrimitiveType::SByte, static_cast<uint8_t>(-39)},
        {"short_v", PrimitiveType::Int16, static_cast<uint16_t>(-30754)},
        {"ushort_v", PrimitiveType::UInt16, 61937},
        {"int_v", PrimitiveType::Int32, static_cast<uint32_t>(-2019964829)},
        {"uint_v", PrimitiveType::UInt32, 4082738291u},
        {"long_v", PrimitiveType::Int64, static_cast<uint64_t>(-9122372936854775843LL)},
        {"ulong_v", PrimitiveType::UInt64, 17446744973709521615ull},
        {"float_v", PrimitiveType::Single, 0x443a40a4},  // 745.01f
        {"double_v", PrimitiveType::Double, std::bit_cast<uint64_t>(829.0192)},
        {"timespan_v", PrimitiveType::TimeSpan, 324161010},
        {"datetime_v", PrimitiveType::DateTime, 1010101010ull | (2ull << 62)},  // ticks, kind in the top bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        const Value& v = value(c.member);
        EXPECT_TRUE(v.IsPrimitive(c.type));
        EXPECT_EQ(v.bits, c.bits);
    }
    // The sign comes back only through AsInt64, which has to use the value's type to turn 217 into
    // -39 again.
    EXPECT_EQ(value("sbyte_v").AsInt64(), -39);
    EXPECT_EQ(value("int_v").AsInt64(), -2019964829);
    EXPECT_FLOAT_EQ(value("float_v").AsSingle(), 745.01f);
    const Value& decimal = value("decimal_v");
    ASSERT_TRUE(decimal.IsPrimitive(PrimitiveType::Decimal));
    // A decimal doesn't fit in 64 bits, so here `bits` is the key to hand to Text, and the digits
    // are compared as a string without any rounding.
    EXPECT_EQ(doc->Text(static_cast<uint32_t>(decimal.bits)), "4310865659943.575646355933126");
}

// A run of nulls stays one value with a count, so `values` can be shorter than the array. Here
// seven values cover nine elements: five single ones, strings and references together, plus runs
// of 1 and 3. Code that indexes `values` by element number would go wrong after the first longer
// run.
TEST(NrbfReader, KeepsNullRunsAndSharedReferences) {
    const fs::path path = kSamples / "tvarney" / "string_array.dat";
    ASSERT_TRUE(fs::exists(path)) << "no " << path;
    const auto doc = ReadNrbf(ReadBytes(path));
    ASSERT_TRUE(doc) << doc.error().ToString();
    const Record& array = *doc->FindObject(1);
    ASSERT_EQ(array.type, RecordType::ArraySingleString);
    EXPECT_EQ(doc->ArrayOf(array)->total, 9u);
    std::vector<std::string> seen;
    // Turns each value into a short text so that one comparison checks kind, order and content,
    // and a failure prints the whole array.
    for (const Value& v : array.values) {
        switch (v.kind) {
        case ValueKind::Null: seen.push_back(fmt::format("null*{}", v.nullCount)); break;
        case ValueKind::Reference: seen.push_back(fmt::format("ref {}", v.idRef)); break;
        case ValueKind::Record: seen.push_back(doc->Text(doc->records[v.record].text)); break;
        case ValueKind::Primitive: seen.push_back("primitive"); break;
        }
    }
    const std::vector<std::string> expected = {"Hello World", "This is a test string", "null*1", "", "null*3",
                                               "ref 2", "ref 4"};
    EXPECT_EQ(seen, expected);
}

// A stream of header, whatever `body` writes, and MessageEnd.
std::vector<uint8_t> Stream(const std::function<void(NrbfWriter&)>& body, int32_t root = 1) {
    NrbfWriter w;
    w.Header(root);
    body(w);
    w.MessageEnd();
    return w.Take();
}

TEST(NrbfReader, SevenBitLengthsAcrossByteBoundaries) {
    struct Case {
        size_t length;
        std::vector<uint8_t> prefix;
    };
    // The lengths sit on either side of where the prefix grows. Each byte carries seven bits,
    // lowest first, with the top bit set when more follow: 127 fits in 0x7f, while 128 leaves
    // seven zero bits and a carry, giving 0x80 0x01. At 16384 a third byte is needed.
    const Case cases[] = {{0, {0x00}}, {127, {0x7f}}, {128, {0x80, 0x01}}, {16383, {0xff, 0x7f}}, {16384, {0x80, 0x80, 0x01}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string text(c.length, 'q');
        const auto bytes = Stream([&](NrbfWriter& w) { w.ObjectString(1, text); });
        // Guards the iterator range below. The prefix starts at 22, after 17 header bytes, one
        // type byte and four id bytes.
        ASSERT_GE(bytes.size(), 22 + c.prefix.size());
        // Checking the written bytes first keeps the writer and the reader from agreeing on the
        // same wrong encoding.
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 22, bytes.begin() + 22 + static_cast<long>(c.prefix.size())), c.prefix);
        const auto doc = ReadNrbf(bytes);
        ASSERT_TRUE(doc) << doc.error().ToString();
        EXPECT_EQ(doc->Text(doc->FindObject(1)->text), text);
    }
}

// A class N with one member `next` of its own type: each value nests one more
// ClassWithId record in place, `depth` deep, closed by a null.
std::vector<uint8_t> NestedChain(int depth) {
    return Stream([depth](NrbfWriter& w) {
        // The library has to precede the class that names it by id 2, and the class has to precede
        // the ClassWithId records that reuse its layout through id 1.
        w.Library(2, "Lib");
        const MemberDecl next[] = {{"next", MemberType::Class("N", 2)}};
        w.ClassWithMembersAndTypes(1, "N", next, 2);
        // Ids count down from -10, so they stay distinct and can't meet the ids 1 and 2 at any
        // depth.
        for (int i = 0; i < depth; ++i) w.ClassWithId(-10 - i, 1);
        w.Nulls(1);
    });
}

// A depth of 62 makes 63 nested objects, counting the outermost, with a null in the innermost, and
// must still be read. The chain of 100000 has to end in an ordinary error; following it by
// recursion without a limit could exhaust the stack.
TEST(NrbfReader, NestingIsBoundedByTheDepthLimit) {
    EXPECT_TRUE(ReadNrbf(NestedChain(62)));
    const auto deep = ReadNrbf(NestedChain(100000));
    ASSERT_FALSE(deep);
    EXPECT_NE(deep.error().message.find("nested deeper than 64"), std::string::npos) << deep.error().ToString();
}

TEST(NrbfReader, CountLimitsRefuseRatherThanTruncate) {
    const auto bytes = Stream([](NrbfWriter& w) {
        w.Byte(static_cast<uint8_t>(RecordType::ArraySingleObject));
        w.Int32(1);
        w.Int32(8);
        // Eight separate calls give eight null records, so the stream exceeds both small limits
        // below: more than 5 records, and 8 element values against a maximum of 7. The same bytes
        // must first pass under the default limits, or the refusals would prove nothing.
        for (int i = 0; i < 8; ++i) w.Nulls(1);
    });
    ASSERT_TRUE(ReadNrbf(bytes));
    Limits records;
    records.maxRecords = 5;
    const auto a = ReadNrbf(bytes, records);
    ASSERT_FALSE(a);
    EXPECT_NE(a.error().message.find("more than 5 records"), std::string::npos);
    Limits values;
    values.maxValues = 7;
    const auto b = ReadNrbf(bytes, values);
    ASSERT_FALSE(b);
    EXPECT_NE(b.error().message.find("more than 7 member and element values"), std::string::npos);
}

// One refused stream. `offset` must match exactly, `record` is empty when the error belongs to no
// record that was begun, and `message` need only occur somewhere in the error's message.
struct BadStream {
    const char* name;
    // A function rather than ready bytes, so that the stream is built when its own test runs and
    // not while the table is initialised.
    std::function<std::vector<uint8_t>()> make;
    size_t offset;
    const char* record;
    const char* message;
};

// Writes the array's head but no elements, which lets a case announce a length or type the data
// doesn't back up. As first record the length lies at 22, the type at 26 and the elements would
// begin at 27. With 1000 Int32 elements announced, 4000 bytes are needed where only MessageEnd is
// left.
void ArraySinglePrimitive(NrbfWriter& w, int32_t id, int32_t length, PrimitiveType type) {
    w.Byte(static_cast<uint8_t>(RecordType::ArraySinglePrimitive));
    w.Int32(id);
    w.Int32(length);
    w.Byte(static_cast<uint8_t>(type));
}

// The smallest useful member list. A system class "C" with it takes bytes 17 to 30: type, id,
// name, member count, the member's name and its type. The member's value, or a library id,
// therefore starts at 31.
const MemberDecl kOneString[] = {{"s", MemberType::Of(BinaryType::String)}};

// Offsets point at the field that is wrong, not at the place where the reader gave up, and at the
// record's type byte when the record as a whole is out of place. When a case changes, recount its
// offset from the field sizes.
const BadStream kBadStreams[] = {
    {"empty", [] { return std::vector<uint8_t>{}; }, 0, "", "empty stream"},
    {"no header", [] { return std::vector<uint8_t>{0x0b}; }, 0, "", "instead of SerializedStreamHeader"},
    {"short header", [] { return std::vector<uint8_t>{0x00, 0x01, 0x00}; }, 1, "SerializedStreamHeader",
     "unexpected end of data reading root id (4 bytes needed, 2 left)"},
    {"version 2.0",
     [] {
         // Written field by field to get a 2 into the major version. It follows the type byte, the
         // root id at 1 and the header id at 5, hence offset 9.
         NrbfWriter w;
         w.Byte(0);
         w.Int32(1);
         w.Int32(-1);
         w.Int32(2);
         w.Int32(0);
         w.MessageEnd();
         return w.Take();
     },
     9, "SerializedStreamHeader", "unsupported format version 2.0"},
    {"no MessageEnd",
     [] {
         NrbfWriter w;
         w.Header(0);
         return w.Take();
     },
     17, "", "stream ends before MessageEnd"},
    {"unknown record", [] { return Stream([](NrbfWriter& w) { w.Byte(0x63); }, 0); }, 17, "",
     "unknown record type 99"},
    {"second header", [] { return Stream([](NrbfWriter& w) { w.Header(1); }, 0); }, 17, "",
     "a second SerializedStreamHeader"},
    {"reference at top level", [] { return Stream([](NrbfWriter& w) { w.MemberReference(1); }, 0); }, 17, "",
     "cannot stand at the top level"},
    {"length of six 7-bit bytes",
     [] {
         return Stream([](NrbfWriter& w) {
             // The length begins at 22, and the error names that byte although the fault shows
             // only later. Five bytes already supply 35 bits, enough for any 32-bit length, yet
             // the fifth still asks for another.
             w.Byte(12);
             w.Int32(2);
             for (uint8_t b : {0xff, 0xff, 0xff, 0xff, 0xff, 0x01}) w.Byte(b);
         }, 0);
     },
     22, "BinaryLibrary", "not a valid 7-bit encoded integer"},
    {"string longer than the data",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(6);
             w.Int32(1);
             // 200 exceeds 127, so its prefix takes bytes 22 and 23 and the text starts at 24. The
             // two bytes left are the 'a' and MessageEnd.
             w.Length7(200);
             w.Byte('a');
         });
     },
     24, "BinaryObjectString", "reading string (200 bytes needed, 2 left)"},
    {"string over the limit",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(6);
             w.Int32(1);
             // The data is far too short for this length as well, but the limit is what gets
             // reported, so it must be tested before the remaining bytes are.
             w.Length7(0x7fffffff);
         });
     },
     22, "BinaryObjectString", "string of 2147483647 bytes exceeds the limit"},
    {"primitive array larger than the data", [] { return Stream([](NrbfWriter& w) { ArraySinglePrimitive(w, 1, 1000, PrimitiveType::Int32); }); },
     27, "ArraySinglePrimitive", "1000 elements of Int32 cannot fit"},
    {"array over the length limit",
     [] { return Stream([](NrbfWriter& w) { ArraySinglePrimitive(w, 1, 0x7fffffff, PrimitiveType::Byte); }); }, 22,
     "ArraySinglePrimitive", "exceeds the limit of 16777216"},
    {"negative array length", [] { return Stream([](NrbfWriter& w) { ArraySinglePrimitive(w, 1, -1, PrimitiveType::Byte); }); },
     22, "ArraySinglePrimitive", "negative array length -1"},
    {"primitive array of strings", [] { return Stream([](NrbfWriter& w) { ArraySinglePrimitive(w, 1, 1, PrimitiveType::String); }); },
     26, "ArraySinglePrimitive", "invalid primitive type 18"},
    {"rectangular array whose lengths multiply past the limit",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(7);
             w.Int32(1);
             w.Byte(static_cast<uint8_t>(ArrayKind::Rectangular));
             w.Int32(2);
             // Each length alone is within the limit, but their product is 2^32, which would wrap
             // to 0 in 32 bits and pass for an empty array. The error falls on the second length,
             // at 31, where the product first becomes too large.
             w.Int32(0x10000);
             w.Int32(0x10000);
         });
     },
     31, "BinaryArray", "array of 4294967296 elements exceeds the limit"},
    {"single array of rank 2",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(7);
             w.Int32(1);
             // Kind 0 has a single dimension, so the rank of 2 at offset 23 contradicts it before
             // any length is read.
             w.Byte(0);
             w.Int32(2);
         });
     },
     23, "BinaryArray", "rank 2, not 1"},
    {"null run past the array's end",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(16);
             w.Int32(1);
             w.Int32(3);
             // The elements start at 26 and a run takes two bytes, type and count. The first run
             // leaves one of three elements; the second starts at 28, and its count at 29 is the
             // field that is blamed.
             w.Nulls(2);
             w.Nulls(2);
         });
     },
     29, "ObjectNullMultiple256", "2 nulls overrun the 1 elements left"},
    {"null run as a member",
     [] {
         return Stream([](NrbfWriter& w) {
             w.SystemClassWithMembersAndTypes(1, "C", kOneString);
             // The same record that is valid among array elements is refused as a member's value,
             // at its type byte.
             w.Nulls(2);
         });
     },
     31, "ObjectNullMultiple256", "a run of nulls outside an array"},
    {"reference to nothing",
     [] {
         return Stream([](NrbfWriter& w) {
             w.SystemClassWithMembersAndTypes(1, "C", kOneString);
             // The error points at the reference itself, at 31, and not at the end of the stream,
             // although only the whole stream can show that object 9 is never defined.
             w.MemberReference(9);
         });
     },
     31, "MemberReference", "reference to object 9, which the stream never defines"},
    {"object id twice",
     [] {
         return Stream([](NrbfWriter& w) {
             w.ObjectString(1, "a");
             // The first string ends at 23, so the second has its type byte at 24 and its repeated
             // id at 25.
             w.ObjectString(1, "b");
         });
     },
     25, "BinaryObjectString", "object id 1 is defined twice"},
    {"class id before any class",
     [] { return Stream([](NrbfWriter& w) { w.ClassWithId(1, 5); }); }, 22, "ClassWithId",
     "metadata id 5 names no class defined before"},
    {"class of an undefined library",
     [] {
         return Stream([](NrbfWriter& w) {
             w.ClassWithMembersAndTypes(1, "C", kOneString, 2);
             w.Nulls(1);
         });
     },
     31, "ClassWithMembersAndTypes", "library id 2 is not defined"},
    {"member type naming an undefined library",
     [] {
         return Stream([](NrbfWriter& w) {
             // The library id here belongs to the member's type, not to the class: type byte at
             // 30, class name "D" at 31 and 32, library id at 33.
             const MemberDecl m[] = {{"c", MemberType::Class("D", 7)}};
             w.SystemClassWithMembersAndTypes(1, "C", m);
             w.Nulls(1);
         });
     },
     33, "SystemClassWithMembersAndTypes", "library id 7 is not defined"},
    {"more members than bytes",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(4);
             w.Int32(1);
             w.String("C");
             // Even the shortest members would need more than the one byte left, so the count at
             // 24 is refused before any member is read.
             w.Int32(100);
         });
     },
     24, "SystemClassWithMembersAndTypes", "100 members cannot fit"},
    {"unknown member type",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(4);
             w.Int32(1);
             w.String("C");
             w.Int32(1);
             w.String("m");
             w.Byte(9);
         });
     },
     30, "SystemClassWithMembersAndTypes", "unknown binary type 9"},
    {"malformed char",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(16);
             w.Int32(1);
             w.Int32(1);
             w.Byte(8);
             w.Byte(static_cast<uint8_t>(PrimitiveType::Char));
             // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 isn't a continuation byte. The char
             // starts at 28, after the array's nine bytes, the element's record type and its
             // primitive type.
             w.Byte(0xC3);
             w.Byte(0x28);
         });
     },
     28, "MemberPrimitiveTyped", "char is not valid UTF-8"},
    {"method call with conflicting flags",
     [] {
         return Stream([](NrbfWriter& w) {
             w.Byte(21);
             // Both flags say where the arguments are, and they exclude each other. They are read
             // right after the type byte, at 18, since this record has no object id.
             w.Int32(message_flags::NoArgs | message_flags::ArgsInline);
         }, 0);
     },
     18, "BinaryMethodCall", "invalid message flags 0x3"},
};

// Found by the test framework through the argument's namespace, so a failing case prints its name
// instead of the raw bytes of the struct.
void PrintTo(const BadStream& c, std::ostream* os) { *os << c.name; }

class NrbfReaderRefuses : public testing::TestWithParam<BadStream> {};

TEST_P(NrbfReaderRefuses, NamingOffsetAndRecord) {
    const BadStream& c = GetParam();
    const auto doc = ReadNrbf(c.make());
    ASSERT_FALSE(doc);
    const Error& e = doc.error();
    EXPECT_EQ(e.offset, c.offset) << e.ToString();
    EXPECT_EQ(e.record, c.record) << e.ToString();
    EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
}

// Test names may hold only letters, digits and underscores, so "version 2.0" becomes
// "version_2_0". Names must still differ from one another after this replacement.
INSTANTIATE_TEST_SUITE_P(Cases, NrbfReaderRefuses, testing::ValuesIn(kBadStreams),
                         [](const testing::TestParamInfo<BadStream>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative char
                                 // values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

// The place where the record starts is printed only when it differs from the error's offset;
// otherwise the shorter form avoids giving the same number twice.
TEST(NrbfReader, ErrorTextNamesOffsetAndRecord) {
    Error e{0x2a, "BinaryArray", 0x23, "bad"};
    EXPECT_EQ(e.ToString(), "offset 0x2a (42) in BinaryArray at 0x23: bad");
    e.offset = 0x23;
    EXPECT_EQ(e.ToString(), "offset 0x23 (35), BinaryArray: bad");
}

}  // namespace
}  // namespace vuvad::nrbf
