// Arbitrary bytes into the remoting-format walker and the ghost reader: no
// crash, hang or leak, and whatever the ghost reader accepts survives a write
// and a second read unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "engine/serial/GhostShots.h"
#include "engine/serial/NrbfReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    const auto doc = vuvad::nrbf::ReadNrbf(bytes);
    if (doc) {
        if (doc->end > size) __builtin_trap();
        for (const auto& r : doc->records) {
            if (r.offset >= r.end || r.end > doc->end) __builtin_trap();
        }
    } else if (doc.error().offset > size) {
        __builtin_trap();
    }

    const auto list = vuvad::ReadGhostShots(bytes);
    if (list) {
        const auto again = vuvad::ReadGhostShots(vuvad::WriteGhostShots(list->shots, list->capacity, list->version));
        if (!again || again->capacity != list->capacity || again->version != list->version ||
            again->shots.size() != list->shots.size()) {
            __builtin_trap();
        }
        // Bit for bit, so NaN payloads count too.
        static_assert(sizeof(vuvad::GhostShotData) == 8 * sizeof(float));
        if (!list->shots.empty() &&
            std::memcmp(again->shots.data(), list->shots.data(), list->shots.size() * sizeof(vuvad::GhostShotData)) != 0) {
            __builtin_trap();
        }
    }
    return 0;
}
