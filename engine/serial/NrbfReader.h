#pragma once
// A bounds-checked walker for binary remoting streams. It turns any
// well-formed stream into a Document (records, class metadata, values) and
// never creates anything the stream names: deciding what the records mean is
// the caller's business.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/serial/Nrbf.h"

namespace vuvad::nrbf {

// Hard limits; a stream that exceeds one is refused, never truncated.
struct Limits {
    size_t maxRecords = size_t{1} << 20;
    size_t maxValues = size_t{1} << 22;      // members and array elements of all records together
    uint32_t maxArrayLength = 1u << 24;      // elements of one array, all dimensions together
    uint32_t maxStringLength = 1u << 20;     // bytes of one string
    uint32_t maxMembers = 4096;              // members of one class
    uint32_t maxDepth = 64;                  // records nested in place inside one another
    uint32_t maxRank = 32;                   // dimensions of one array
};

// Reads from the header up to and including MessageEnd; later bytes are
// ignored. Every reference must name an object the stream defines.
Result<Document> ReadNrbf(std::span<const uint8_t> bytes, const Limits& limits = {});

}  // namespace vuvad::nrbf
