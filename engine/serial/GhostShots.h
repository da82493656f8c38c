#pragma once
// The ghost recording file: a generic list of GhostShot objects in the binary
// remoting format, laid out as the platform's own binary formatter writes it,
// so any reader of that format reads our recordings and we read theirs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/serial/Nrbf.h"
#include "engine/serial/NrbfReader.h"

namespace vuvad {

struct GhostShotData {
    float timeMark = 0.0f;                            // milliseconds
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};  // x, y, z
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w

    friend bool operator==(const GhostShotData&, const GhostShotData&) = default;
};

struct GhostList {
    std::vector<GhostShotData> shots;
    size_t capacity = 0;  // length of the list's item array (>= shots.size())
    int32_t version = 0;  // the list's modification counter
};

// The library name the game's own classes are written under.
inline constexpr std::string_view kGhostAssembly =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// Longest recording ReadGhostShots accepts (over five hours at 50 shots a second).
inline constexpr size_t kMaxGhostShots = 1'000'000;
// Largest ghost file worth reading: a shot takes about 75 bytes, so a full recording fits.
inline constexpr size_t kMaxGhostFileBytes = size_t{96} << 20;

// The file's bytes. `capacity` is the item array's length, raised to the shot
// count when smaller; a list copied from another has capacity == count and
// version 0, which is what the recorder saves. At most kMaxGhostShots shots.
std::vector<uint8_t> WriteGhostShots(std::span<const GhostShotData> shots, size_t capacity = 0,
                                     int32_t version = 0);

// Accepts exactly a list of GhostShot (class and member names and member
// types checked, library names not) and nothing else in the stream. A missing
// position reads as (0, 0, 0), a missing rotation as the identity.
// A list longer than `maxShots` is refused: the writer's limit is the reader's.
nrbf::Result<GhostList> ReadGhostShots(std::span<const uint8_t> bytes, size_t maxShots = kMaxGhostShots);
nrbf::Result<GhostList> DecodeGhostShots(const nrbf::Document& doc, size_t maxShots = kMaxGhostShots);

// The walker limits ReadGhostShots uses: room for `maxShots` shots.
nrbf::Limits GhostLimits(size_t maxShots = kMaxGhostShots);

}  // namespace vuvad
