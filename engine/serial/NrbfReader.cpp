/*
 * Turns a byte span holding a binary remoting stream into a Document, or into an Error that gives
 * the offset and record where reading stopped. ReadNrbf builds one Parser, whose Run reads the
 * header, then top-level records up to MessageEnd, then checks the ids that may be defined late.
 * ParseRecord dispatches on the type byte, and the class and array parsers call it again for
 * values that are records, so nesting in the stream becomes recursion. The parse methods share one
 * cursor, pos_, and name records by index because nested records are appended to the same list.
 */
#include "engine/serial/NrbfReader.h"

#include <new>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace vuvad::nrbf {
namespace {

// Thrown inside the parser only, after the error has been recorded.
struct Failure {};

// Where a record stands decides what it may be: references, nulls and typed primitives are refused
// at the top level, method records anywhere else, and runs of nulls outside an array.
enum class Slot { TopLevel, Member, Element };

// Fixed payload size of a primitive, 0 for the variable-length ones.
size_t FixedSize(PrimitiveType p) {
    switch (p) {
    case PrimitiveType::Boolean:
    case PrimitiveType::Byte:
    case PrimitiveType::SByte: return 1;
    case PrimitiveType::Int16:
    case PrimitiveType::UInt16: return 2;
    case PrimitiveType::Int32:
    case PrimitiveType::UInt32:
    case PrimitiveType::Single: return 4;
    case PrimitiveType::Int64:
    case PrimitiveType::UInt64:
    case PrimitiveType::Double:
    case PrimitiveType::TimeSpan:
    case PrimitiveType::DateTime: return 8;
    default: return 0;
    }
}

// Has to pass before a byte is cast to PrimitiveType. Codes 17 and 18 are accepted just for the
// values of method records; class members and array items refuse them, so their primitives take at
// least one byte each.
bool IsValidPrimitive(uint8_t b, bool allowNullAndString) {
    if (b == 0 || b == 4 || b > 18) return false;
    if (b >= 17) return allowNullAndString;
    return true;
}

bool IsOffsetKind(ArrayKind k) {
    return k == ArrayKind::SingleOffset || k == ArrayKind::JaggedOffset || k == ArrayKind::RectangularOffset;
}

class Parser {
public:
    // Both the bytes and the limits are held by reference, so they have to outlive the parser.
    Parser(std::span<const uint8_t> in, const Limits& limits) : in_(in), limits_(limits) {}

    // Good for one call, since it moves the document out at the end. MessageEnd is caught here
    // before ParseRecord sees it, because ParseRecord treats that type as an error inside an
    // object.
    Document Run() {
        ReadHeader();
        for (;;) {
            const size_t at = pos_;
            if (pos_ == in_.size()) Fail(at, "stream ends before MessageEnd");
            if (in_[pos_] == static_cast<uint8_t>(RecordType::MessageEnd)) {
                ++pos_;
                EndRecord(BeginRecord(RecordType::MessageEnd, at, 0), {});
                break;
            }
            ParseRecord(Slot::TopLevel, 0, 1);
        }
        doc_.end = pos_;
        CheckLinks();
        return std::move(doc_);
    }

    Error error;

private:
    // The record being read, named in errors.
    struct Scope {
        // Saves the enclosing record and puts it back on destruction, so an error after a nested
        // record names the outer one again.
        Scope(Parser& p, RecordType type, size_t offset)
            : parser(p), savedType(p.curType_), savedOffset(p.curOffset_), savedIn(p.inRecord_) {
            p.curType_ = type;
            p.curOffset_ = offset;
            p.inRecord_ = true;
        }
        ~Scope() {
            parser.curType_ = savedType;
            parser.curOffset_ = savedOffset;
            parser.inRecord_ = savedIn;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Parser& parser;
        RecordType savedType;
        size_t savedOffset;
        bool savedIn;
    };

    // The error is complete before the throw, because unwinding runs the Scope destructors and
    // they overwrite the current record.
    [[noreturn]] void Fail(size_t at, std::string message) {
        error.offset = at;
        error.record = inRecord_ ? std::string(RecordTypeName(curType_)) : std::string();
        error.recordOffset = inRecord_ ? curOffset_ : 0;
        error.message = std::move(message);
        throw Failure{};
    }

    [[noreturn]] void FailAtRecord(const Record& r, std::string message) {
        curType_ = r.type;
        curOffset_ = r.offset;
        inRecord_ = true;
        Fail(r.offset, std::move(message));
    }

    size_t Remaining() const { return in_.size() - pos_; }

    void Need(size_t n, std::string_view what) {
        if (Remaining() < n) {
            Fail(pos_, fmt::format("unexpected end of data reading {} ({} bytes needed, {} left)", what, n,
                                   Remaining()));
        }
    }

    uint8_t U8(std::string_view what) {
        Need(1, what);
        return in_[pos_++];
    }

    // Assembles the value byte by byte, so the host's byte order does not matter: 2C 01 00 00
    // gives 0x2C | 0x01 << 8 = 300. Each byte is widened to 64 bits before the shift, which
    // reaches 56 for an 8-byte value; n must not exceed 8.
    uint64_t LittleEndian(size_t n, std::string_view what) {
        Need(n, what);
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i) v |= uint64_t{in_[pos_ + i]} << (8 * i);
        pos_ += n;
        return v;
    }

    int32_t I32(std::string_view what) { return static_cast<int32_t>(static_cast<uint32_t>(LittleEndian(4, what))); }

    // A non-negative int32 count.
    uint32_t Count(std::string_view what) {
        const size_t at = pos_;
        const int32_t v = I32(what);
        if (v < 0) Fail(at, fmt::format("negative {} {}", what, v));
        return static_cast<uint32_t>(v);
    }

    // Lengths are 7 bits a byte, low bits first, at most 5 bytes and 2^31-1.
    uint32_t Length7(std::string_view what) {
        const size_t at = pos_;
        // For example AC 02 gives 0x2C | 2 << 7 = 300.
        uint32_t v = 0;
        for (int i = 0; i < 5; ++i) {
            const uint8_t b = U8(what);
            // The fifth byte lands at bit 28, so just its low three bits fit below 2^31. The same
            // test refuses a set continuation bit, so a loop that gets past it has read a complete
            // number.
            if (i == 4 && b > 0x07) Fail(at, fmt::format("length of {} is not a valid 7-bit encoded integer", what));
            v |= uint32_t{b & 0x7Fu} << (7 * i);
            if ((b & 0x80) == 0) break;
        }
        return v;
    }

    // The limit and the bytes left are both checked before the string is allocated, so a large
    // length alone costs no memory. The bytes are copied, so the text does not depend on the input
    // buffer.
    std::string Lps(std::string_view what) {
        const size_t at = pos_;
        const uint32_t n = Length7(what);
        if (n > limits_.maxStringLength) {
            Fail(at, fmt::format("{} of {} bytes exceeds the limit of {}", what, n, limits_.maxStringLength));
        }
        Need(n, what);
        std::string s(reinterpret_cast<const char*>(in_.data() + pos_), n);
        pos_ += n;
        return s;
    }

    uint32_t AddText(std::string s) {
        doc_.texts.push_back(std::move(s));
        return static_cast<uint32_t>(doc_.texts.size() - 1);
    }

    // Appends the record before its body is read, so a record comes ahead of the ones nested in
    // it. Callers keep the index, not a reference, because nested records append to the same list
    // and can move it.
    uint32_t BeginRecord(RecordType type, size_t offset, uint32_t depth) {
        if (doc_.records.size() >= limits_.maxRecords) {
            Fail(offset, fmt::format("more than {} records", limits_.maxRecords));
        }
        Record r;
        r.type = type;
        r.offset = offset;
        r.depth = depth;
        doc_.records.push_back(std::move(r));
        return static_cast<uint32_t>(doc_.records.size() - 1);
    }

    void EndRecord(uint32_t index, std::vector<Value> values) {
        Record& r = doc_.records[index];
        r.end = pos_;
        r.values = std::move(values);
    }

    // valueCount_ stays at or below maxValues, so the subtraction cannot wrap. With a limit of 10
    // and 8 values counted, 2 more pass and 3 fail.
    void CountValues(uint64_t n, size_t at) {
        if (n > limits_.maxValues - valueCount_) {
            Fail(at, fmt::format("more than {} member and element values", limits_.maxValues));
        }
        valueCount_ += n;
    }

    // Classes, strings and arrays share one id space. Each registers before its content is read,
    // so a nested record that reuses the id of its container is refused. Callers pass at + 1, the
    // position of the id behind the type byte.
    void RegisterObject(int32_t id, uint32_t index, size_t at) {
        if (!doc_.objects.emplace(id, index).second) Fail(at, fmt::format("object id {} is defined twice", id));
        doc_.records[index].objectId = id;
    }

    PrimitiveType ReadPrimitiveType(std::string_view what, bool allowNullAndString) {
        const size_t at = pos_;
        const uint8_t b = U8(what);
        if (!IsValidPrimitive(b, allowNullAndString)) Fail(at, fmt::format("invalid primitive type {} for {}", b, what));
        return static_cast<PrimitiveType>(b);
    }

    // A char is one UTF-8 encoded UTF-16 unit: 1 to 3 bytes, no surrogates.
    std::string ReadChar() {
        const size_t at = pos_;
        const uint8_t b0 = U8("char");
        size_t len = 0;
        // The lead byte fixes the length. C0 and C1 could only start overlong forms, and F0 to F4
        // start characters that need two UTF-16 units, so neither is accepted.
        if (b0 < 0x80) len = 1;
        else if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
        else if (b0 >= 0xE0 && b0 <= 0xEF) len = 3;
        else Fail(at, fmt::format("byte {:#04x} does not start a UTF-8 char", b0));
        Need(len - 1, "char");
        // b0 is already consumed, so pos_ is the first continuation byte. For E2 82 AC the length
        // is 3, and 82 and AC both match 10xxxxxx.
        for (size_t i = 1; i < len; ++i) {
            if ((in_[pos_ + i - 1] & 0xC0) != 0x80) Fail(at, "char is not valid UTF-8");
        }
        if (len == 3) {
            const uint8_t b1 = in_[pos_];
            // After E0 a second byte below A0 would be an overlong form; after ED one from A0 up
            // would encode a surrogate.
            if ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0)) Fail(at, "char is not valid UTF-8");
        }
        pos_ += len - 1;
        return std::string(reinterpret_cast<const char*>(in_.data() + at), len);
    }

    // Depending on the type, bits holds the raw payload or an index into doc_.texts. Raw payloads
    // are not sign-extended: an Int16 of -1 arrives as FF FF and is stored as 0xFFFF, so users of
    // the value have to narrow it first.
    Value ReadPrimitive(PrimitiveType p) {
        Value v;
        v.kind = ValueKind::Primitive;
        v.primitive = p;
        const std::string_view name = PrimitiveTypeName(p);
        if (const size_t size = FixedSize(p)) {
            v.bits = LittleEndian(size, name);
        } else if (p == PrimitiveType::Char) {
            v.bits = AddText(ReadChar());
        } else if (p == PrimitiveType::Decimal || p == PrimitiveType::String) {
            v.bits = AddText(Lps(name));
        }
        // Null has no payload.
        return v;
    }

    MemberType ReadTypeInfo(BinaryType kind, std::string_view what) {
        MemberType t = MemberType::Of(kind);
        switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: t.primitive = ReadPrimitiveType(what, false); break;
        case BinaryType::SystemClass: t.className = Lps("class name"); break;
        case BinaryType::Class: {
            t.className = Lps("class name");
            const size_t at = pos_;
            t.libraryId = I32("library id");
            // The library may be defined later in the stream, so CheckLinks looks the id up. No
            // nested record has begun yet, so the last record is the one whose type is being read.
            pendingLibraries_.push_back({t.libraryId, at, static_cast<uint32_t>(doc_.records.size() - 1)});
            break;
        }
        default: break;
        }
        return t;
    }

    BinaryType ReadBinaryType(std::string_view what) {
        const size_t at = pos_;
        const uint8_t b = U8(what);
        if (b > static_cast<uint8_t>(BinaryType::PrimitiveArray)) Fail(at, fmt::format("unknown binary type {} for {}", b, what));
        return static_cast<BinaryType>(b);
    }

    void ReadHeader() {
        if (in_.empty()) Fail(0, "empty stream");
        const uint8_t type = in_[0];
        if (type != static_cast<uint8_t>(RecordType::SerializedStreamHeader)) {
            Fail(0, fmt::format("stream starts with record type {} instead of SerializedStreamHeader", type));
        }
        Scope scope(*this, RecordType::SerializedStreamHeader, 0);
        pos_ = 1;
        const uint32_t index = BeginRecord(RecordType::SerializedStreamHeader, 0, 0);
        StreamHeader& h = doc_.header;
        h.rootId = I32("root id");
        h.headerId = I32("header id");
        const size_t versionAt = pos_;
        h.majorVersion = I32("major version");
        h.minorVersion = I32("minor version");
        if (h.majorVersion != 1 || h.minorVersion != 0) {
            Fail(versionAt, fmt::format("unsupported format version {}.{}", h.majorVersion, h.minorVersion));
        }
        EndRecord(index, {});
    }

    // One record; BinaryLibrary records in front of a value are read along.
    Value ParseRecord(Slot slot, uint32_t depth, uint64_t slotsLeft) {
        for (;;) {
            const size_t at = pos_;
            const uint8_t type = U8("record type");
            // Each nested member or element adds one to depth, so this check bounds the recursion.
            // With maxDepth 64 a record at depth 64 is read and one at 65 is refused.
            if (depth > limits_.maxDepth) Fail(at, fmt::format("records nested deeper than {}", limits_.maxDepth));
            const auto rt = static_cast<RecordType>(type);
            switch (rt) {
            case RecordType::BinaryLibrary:
                ParseLibrary(at, depth);
                // The top level goes back to Run, which watches for MessageEnd. A value slot still
                // needs its value, so there the loop reads the next record.
                if (slot == Slot::TopLevel) return {};
                continue;
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: return InPlace(ParseClass(rt, at, depth));
            case RecordType::BinaryObjectString: return InPlace(ParseString(at, depth));
            case RecordType::BinaryArray: return InPlace(ParseBinaryArray(at, depth));
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString: return InPlace(ParseSingleArray(rt, at, depth));
            case RecordType::MemberPrimitiveTyped:
            case RecordType::MemberReference:
            case RecordType::ObjectNull:
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple:
                if (slot == Slot::TopLevel) {
                    Fail(at, fmt::format("a {} record cannot stand at the top level", RecordTypeName(type)));
                }
                return ParseMemberRecord(rt, slot, at, depth, slotsLeft);
            case RecordType::BinaryMethodCall:
            case RecordType::BinaryMethodReturn:
                if (slot != Slot::TopLevel) {
                    Fail(at, fmt::format("a {} record cannot stand inside an object", RecordTypeName(type)));
                }
                ParseMethod(rt, at);
                return {};
            case RecordType::SerializedStreamHeader: Fail(at, "a second SerializedStreamHeader");
            case RecordType::MessageEnd: Fail(at, "MessageEnd inside an object");
            }
            Fail(at, fmt::format("unknown record type {}", type));
        }
    }

    static Value InPlace(uint32_t record) {
        Value v;
        v.kind = ValueKind::Record;
        v.record = record;
        return v;
    }

    void ParseLibrary(size_t at, uint32_t depth) {
        const uint32_t index = BeginRecord(RecordType::BinaryLibrary, at, depth);
        Scope scope(*this, RecordType::BinaryLibrary, at);
        const int32_t id = I32("library id");
        const uint32_t name = AddText(Lps("library name"));
        // Library ids have a map of their own, so a library and an object may share a number. The
        // record's objectId field holds the library id here.
        if (!doc_.libraries.emplace(id, index).second) Fail(at + 1, fmt::format("library id {} is defined twice", id));
        doc_.records[index].objectId = id;
        doc_.records[index].text = name;
        EndRecord(index, {});
    }

    uint32_t ParseClass(RecordType type, size_t at, uint32_t depth) {
        const uint32_t index = BeginRecord(type, at, depth);
        Scope scope(*this, type, at);
        const int32_t objectId = I32("object id");
        RegisterObject(objectId, index, at + 1);
        size_t classIndex = 0;
        if (type == RecordType::ClassWithId) {
            const size_t metaAt = pos_;
            const int32_t metadataId = I32("metadata id");
            // The layout is needed at once to decode the members, so the class must already have
            // been read. Ids of ClassWithId records are not entered in metadata_, so the id has to
            // name the record that carried the definition.
            auto it = metadata_.find(metadataId);
            if (it == metadata_.end()) Fail(metaAt, fmt::format("metadata id {} names no class defined before", metadataId));
            classIndex = it->second;
        } else {
            ClassInfo info;
            info.objectId = objectId;
            info.name = Lps("class name");
            const size_t countAt = pos_;
            const uint32_t count = Count("member count");
            if (count > limits_.maxMembers) {
                Fail(countAt, fmt::format("{} members exceed the limit of {}", count, limits_.maxMembers));
            }
            // Each name takes at least its length byte, so a count above the bytes left is
            // impossible. Testing this first keeps the reserve below in proportion to the input.
            if (count > Remaining()) Fail(countAt, fmt::format("{} members cannot fit in the {} bytes left", count, Remaining()));
            info.memberNames.reserve(count);
            for (uint32_t i = 0; i < count; ++i) info.memberNames.push_back(Lps("member name"));
            info.hasTypes = type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
            info.system = type == RecordType::SystemClassWithMembers || type == RecordType::SystemClassWithMembersAndTypes;
            if (info.hasTypes) {
                std::vector<BinaryType> kinds;
                kinds.reserve(count);
                // The stream lists the kinds of all members first and the extra type info after
                // them, so this takes two passes. A Primitive and a String member give two kind
                // bytes, then one primitive type byte.
                for (uint32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType("member type"));
                info.memberTypes.reserve(count);
                for (uint32_t i = 0; i < count; ++i) info.memberTypes.push_back(ReadTypeInfo(kinds[i], "member type"));
            }
            // A class's own library must already be defined, unlike one named in type info, which
            // is checked at the end. System classes carry no library id.
            if (!info.system) {
                const size_t libAt = pos_;
                info.libraryId = I32("library id");
                if (!doc_.libraries.contains(info.libraryId)) {
                    Fail(libAt, fmt::format("library id {} is not defined", info.libraryId));
                }
            }
            classIndex = doc_.classes.size();
            doc_.classes.push_back(std::move(info));
            // Entered before the members are read, so that a member nested in place can already
            // use this class through ClassWithId, as a list node holding the next node would. The
            // id cannot be taken, since RegisterObject has refused duplicates.
            metadata_.emplace(objectId, classIndex);
        }
        doc_.records[index].classIndex = static_cast<int32_t>(classIndex);

        // Nested records may grow doc_.classes: copy what the loop needs.
        const size_t count = doc_.classes[classIndex].memberNames.size();
        const bool hasTypes = doc_.classes[classIndex].hasTypes;
        std::vector<std::pair<BinaryType, PrimitiveType>> kinds;
        if (hasTypes) {
            for (const MemberType& t : doc_.classes[classIndex].memberTypes) kinds.emplace_back(t.kind, t.primitive);
        }
        CountValues(count, pos_);
        std::vector<Value> values;
        values.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            // A primitive member is a bare payload with no type byte. Other members, and all
            // members of a class without type info, are full records.
            if (hasTypes && kinds[i].first == BinaryType::Primitive) values.push_back(ReadPrimitive(kinds[i].second));
            else values.push_back(ParseRecord(Slot::Member, depth + 1, 1));
        }
        EndRecord(index, std::move(values));
        return index;
    }

    uint32_t ParseString(size_t at, uint32_t depth) {
        const uint32_t index = BeginRecord(RecordType::BinaryObjectString, at, depth);
        Scope scope(*this, RecordType::BinaryObjectString, at);
        RegisterObject(I32("object id"), index, at + 1);
        doc_.records[index].text = AddText(Lps("string"));
        EndRecord(index, {});
        return index;
    }

    uint32_t AddArray(uint32_t record, ArrayInfo info) {
        doc_.arrays.push_back(std::move(info));
        doc_.records[record].arrayIndex = static_cast<int32_t>(doc_.arrays.size() - 1);
        return static_cast<uint32_t>(doc_.arrays.size() - 1);
    }

    uint32_t ParseBinaryArray(size_t at, uint32_t depth) {
        const uint32_t index = BeginRecord(RecordType::BinaryArray, at, depth);
        Scope scope(*this, RecordType::BinaryArray, at);
        RegisterObject(I32("object id"), index, at + 1);
        ArrayInfo info;
        const size_t kindAt = pos_;
        const uint8_t kind = U8("array kind");
        if (kind > static_cast<uint8_t>(ArrayKind::RectangularOffset)) Fail(kindAt, fmt::format("unknown array kind {}", kind));
        info.kind = static_cast<ArrayKind>(kind);
        const size_t rankAt = pos_;
        const int32_t rank = I32("rank");
        if (rank < 1 || static_cast<uint32_t>(rank) > limits_.maxRank) {
            Fail(rankAt, fmt::format("rank {} is outside 1..{}", rank, limits_.maxRank));
        }
        const bool rectangular = info.kind == ArrayKind::Rectangular || info.kind == ArrayKind::RectangularOffset;
        if (!rectangular && rank != 1) Fail(rankAt, fmt::format("a single or jagged array has rank {}, not 1", rank));
        uint64_t total = 1;
        for (int32_t r = 0; r < rank; ++r) {
            const size_t lengthAt = pos_;
            const uint32_t length = Count("array length");
            info.lengths.push_back(static_cast<int32_t>(length));
            // Before each step total is at most maxArrayLength, a 32-bit number, and length is
            // below 2^31, so the 64-bit product cannot overflow. Lengths 3 and 4 give 12; a length
            // of 0 makes the total 0 and no elements are read.
            total *= length;
            if (total > limits_.maxArrayLength) {
                Fail(lengthAt, fmt::format("array of {} elements exceeds the limit of {}", total, limits_.maxArrayLength));
            }
        }
        if (IsOffsetKind(info.kind)) {
            for (int32_t r = 0; r < rank; ++r) info.lowerBounds.push_back(I32("lower bound"));
        }
        info.itemType = ReadTypeInfo(ReadBinaryType("item type"), "item type");
        info.total = total;
        // The info is moved away by AddArray, so what ReadElements needs is copied first.
        const BinaryType itemKind = info.itemType.kind;
        const PrimitiveType itemPrimitive = info.itemType.primitive;
        AddArray(index, std::move(info));
        EndRecord(index, ReadElements(total, itemKind == BinaryType::Primitive, itemPrimitive, depth));
        return index;
    }

    uint32_t ParseSingleArray(RecordType type, size_t at, uint32_t depth) {
        const uint32_t index = BeginRecord(type, at, depth);
        Scope scope(*this, type, at);
        RegisterObject(I32("object id"), index, at + 1);
        const size_t lengthAt = pos_;
        const uint32_t length = Count("array length");
        if (length > limits_.maxArrayLength) {
            Fail(lengthAt, fmt::format("array of {} elements exceeds the limit of {}", length, limits_.maxArrayLength));
        }
        ArrayInfo info;
        info.lengths.push_back(static_cast<int32_t>(length));
        info.total = length;
        if (type == RecordType::ArraySinglePrimitive) {
            info.itemType = MemberType::Primitive(ReadPrimitiveType("item type", false));
        } else {
            info.itemType = MemberType::Of(type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object);
        }
        const PrimitiveType itemPrimitive = info.itemType.primitive;
        AddArray(index, std::move(info));
        EndRecord(index, ReadElements(length, type == RecordType::ArraySinglePrimitive, itemPrimitive, depth));
        return index;
    }

    // Primitive elements are packed payloads and give one Value each. Other elements are records,
    // where a run of nulls gives a single Value, so the result can be shorter than total.
    std::vector<Value> ReadElements(uint64_t total, bool primitive, PrimitiveType p, uint32_t depth) {
        std::vector<Value> values;
        if (primitive) {
            // Variable-length items take at least one byte. Dividing the bytes left avoids a
            // product that might overflow: 5 Int32 elements with 18 bytes left fail, since 18 / 4
            // is 4.
            const size_t minSize = FixedSize(p) ? FixedSize(p) : 1;
            if (total > Remaining() / minSize) {
                Fail(pos_, fmt::format("{} elements of {} cannot fit in the {} bytes left", total, PrimitiveTypeName(p),
                                       Remaining()));
            }
            CountValues(total, pos_);
            values.reserve(total);
            for (uint64_t i = 0; i < total; ++i) values.push_back(ReadPrimitive(p));
            return values;
        }
        // Runs of nulls cover many slots in one record, so the length alone
        // says nothing about the bytes needed; nothing is reserved by it.
        uint64_t filled = 0;
        // filled counts slots, values counts entries. With 10 slots, a string, a run of 8 nulls
        // and a reference move filled to 1, 9 and 10 and leave three values. ParseMemberRecord
        // refuses a run longer than the slots left, so filled cannot pass total.
        while (filled < total) {
            CountValues(1, pos_);
            Value v = ParseRecord(Slot::Element, depth + 1, total - filled);
            filled += v.kind == ValueKind::Null ? v.nullCount : 1;
            values.push_back(v);
        }
        return values;
    }

    // Even a null or a reference becomes a record of its own. Its single entry in values is a copy
    // of the returned Value, and CheckLinks reads the id of a reference from there.
    Value ParseMemberRecord(RecordType type, Slot slot, size_t at, uint32_t depth, uint64_t slotsLeft) {
        const uint32_t index = BeginRecord(type, at, depth);
        Scope scope(*this, type, at);
        Value v;
        switch (type) {
        case RecordType::MemberPrimitiveTyped:
            v = ReadPrimitive(ReadPrimitiveType("value type", false));
            break;
        case RecordType::MemberReference:
            v.kind = ValueKind::Reference;
            v.idRef = I32("referenced id");
            references_.push_back(index);
            break;
        case RecordType::ObjectNull:
            v.kind = ValueKind::Null;
            v.nullCount = 1;
            break;
        // Given the types ParseRecord passes, the two runs of nulls are left for this case. They
        // differ in the width of the count: one byte or an int32.
        default: {
            if (slot != Slot::Element) Fail(at, "a run of nulls outside an array");
            const size_t countAt = pos_;
            const uint32_t count = type == RecordType::ObjectNullMultiple256 ? U8("null count") : Count("null count");
            // A run of 0 would fill no slot, so ReadElements would make no progress.
            if (count == 0) Fail(countAt, "a run of 0 nulls");
            if (count > slotsLeft) {
                Fail(countAt, fmt::format("{} nulls overrun the {} elements left in the array", count, slotsLeft));
            }
            v.kind = ValueKind::Null;
            v.nullCount = count;
            break;
        }
        }
        v.record = index;
        EndRecord(index, {v});
        return v;
    }

    // Method values carry their type in front and hold strings inline, so unlike class members
    // they may be String or Null primitives.
    Value ReadValueWithCode(std::string_view what, bool mustBeString) {
        const size_t at = pos_;
        const PrimitiveType p = ReadPrimitiveType(what, true);
        if (mustBeString && p != PrimitiveType::String) Fail(at, fmt::format("{} is a {}, not a String", what, PrimitiveTypeName(p)));
        return ReadPrimitive(p);
    }

    // The values have a fixed order, but the flags decide which are present: a call has method
    // name, type name, context and arguments, a return has return value, context and arguments.
    // Code that indexes them therefore needs messageFlags too.
    void ParseMethod(RecordType type, size_t at) {
        namespace mf = message_flags;
        const uint32_t index = BeginRecord(type, at, 0);
        Scope scope(*this, type, at);
        const size_t flagsAt = pos_;
        const uint32_t flags = static_cast<uint32_t>(I32("message flags"));
        const bool isCall = type == RecordType::BinaryMethodCall;
        const uint32_t args = mf::NoArgs | mf::ArgsInline | mf::ArgsIsArray | mf::ArgsInArray;
        const uint32_t context = mf::NoContext | mf::ContextInline | mf::ContextInArray;
        const uint32_t ret = mf::NoReturnValue | mf::ReturnValueVoid | mf::ReturnValueInline | mf::ReturnValueInArray;
        uint32_t known = args | context | mf::MethodSignatureInArray | mf::PropertiesInArray | mf::GenericMethod;
        if (!isCall) known |= ret | mf::ExceptionInArray;
        // Clears the lowest set bit and looks for others: 0b0100 gives 0, 0b0110 gives 0b0100.
        // With no bit set the result is 0 as well, so a group may be left out.
        auto atMostOne = [](uint32_t bits) { return (bits & (bits - 1)) == 0; };
        if ((flags & ~known) != 0 || !atMostOne(flags & args) || !atMostOne(flags & context) || !atMostOne(flags & ret)) {
            Fail(flagsAt, fmt::format("invalid message flags {:#x}", flags));
        }
        doc_.records[index].messageFlags = flags;
        std::vector<Value> values;
        if (isCall) {
            values.push_back(ReadValueWithCode("method name", true));
            values.push_back(ReadValueWithCode("type name", true));
        } else if (flags & mf::ReturnValueInline) {
            values.push_back(ReadValueWithCode("return value", false));
        }
        if (flags & mf::ContextInline) values.push_back(ReadValueWithCode("call context", true));
        if (flags & mf::ArgsInline) {
            const size_t countAt = pos_;
            const uint32_t count = Count("argument count");
            if (count > Remaining()) Fail(countAt, fmt::format("{} arguments cannot fit in the {} bytes left", count, Remaining()));
            for (uint32_t i = 0; i < count; ++i) values.push_back(ReadValueWithCode("argument", false));
        }
        CountValues(values.size(), pos_);
        EndRecord(index, std::move(values));
    }

    // What can only be checked once the whole stream is known.
    void CheckLinks() {
        for (uint32_t index : references_) {
            const Record& r = doc_.records[index];
            const int32_t id = r.values[0].idRef;
            if (!doc_.objects.contains(id)) FailAtRecord(r, fmt::format("reference to object {}, which the stream never defines", id));
        }
        for (const PendingLibrary& p : pendingLibraries_) {
            if (!doc_.libraries.contains(p.id)) {
                const Record& r = doc_.records[p.record];
                // The error points at the library id inside the record, not at the record's start,
                // so FailAtRecord does not fit here.
                curType_ = r.type;
                curOffset_ = r.offset;
                inRecord_ = true;
                Fail(p.offset, fmt::format("library id {} is not defined", p.id));
            }
        }
        const int32_t root = doc_.header.rootId;
        // A root id of 0 is accepted without a lookup. Record 0 is the header, because ReadHeader
        // begins the first record.
        if (root != 0 && !doc_.objects.contains(root)) {
            FailAtRecord(doc_.records[0], fmt::format("root object {} is never defined", root));
        }
    }

    struct PendingLibrary {
        int32_t id;
        size_t offset;
        uint32_t record;
    };

    std::span<const uint8_t> in_;
    const Limits& limits_;
    size_t pos_ = 0;
    Document doc_;
    uint64_t valueCount_ = 0;
    std::unordered_map<int32_t, size_t> metadata_;  // defining object id -> class index
    std::vector<uint32_t> references_;
    std::vector<PendingLibrary> pendingLibraries_;
    // Fail uses the type and offset while inRecord_ is true and otherwise reports an empty record
    // name.
    RecordType curType_ = RecordType::SerializedStreamHeader;
    size_t curOffset_ = 0;
    bool inRecord_ = false;
};

}  // namespace

Result<Document> ReadNrbf(std::span<const uint8_t> bytes, const Limits& limits) {
    // Lives outside the try block because the handler reads the error from it.
    Parser parser(bytes, limits);
    try {
        return parser.Run();
    } catch (const Failure&) {
        return parser.error;
    } catch (const std::bad_alloc&) {
        Error e;
        e.message = "out of memory";
        return e;
    }
}

}  // namespace vuvad::nrbf
