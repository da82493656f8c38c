/*
 * Turns a short course description into a tree of prefab instances and builds it under the level
 * object. The two readers check the shape and range of each entry; Generate then lays the road and
 * places the pieces, with checks that need the whole course. Road and pieces take their lengths
 * and climbs from the same helpers, so they agree on where the surface is. Build logs the problems
 * found, creates the objects and fills empty references in the level record by the names Generate
 * gave the pieces.
 */
#include "game/merge/content/Course.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/KindTable.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"
#include "engine/math/Quaternion.h"
#include "game/merge/BallValue.h"
#include "game/shell/LevelBasedParams.h"

namespace GameData::MyScripts {

using Json = nlohmann::json;
using vuvad::LoadContext;

namespace {

// One row per kind of item. The number counts let the shared table code check an entry before its
// values are used by position.
struct KindInfo {
    const char* name;
    CourseItem::Kind kind;
    int required;  // numbers after the kind
    int optional;
};

constexpr KindInfo kKinds[] = {
    {"ball", CourseItem::Kind::Ball, 3, 0},         {"obstacle", CourseItem::Kind::Obstacle, 2, 0},
    {"block", CourseItem::Kind::Block, 2, 0},       {"pin", CourseItem::Kind::Pin, 2, 0},
    {"coins", CourseItem::Kind::Coins, 3, 1},       {"hole", CourseItem::Kind::Hole, 1, 0},
    {"wall", CourseItem::Kind::Wall, 2, 0},         {"lifter", CourseItem::Kind::Lifter, 1, 0},
    {"revive", CourseItem::Kind::Revive, 1, 0},     {"event", CourseItem::Kind::Event, 1, 0},
    {"magnet", CourseItem::Kind::Magnet, 2, 0},     {"shield", CourseItem::Kind::Shield, 2, 0},
    {"upgrade", CourseItem::Kind::Upgrade, 2, 0},   {"end", CourseItem::Kind::End, 1, 0},
};

constexpr vuvad::KindTable<KindInfo> kKindTable{kKinds};

// True for 4 and -3, false for 2.5.
bool WholeNumber(float v) { return std::floor(v) == v; }

Json Vec(float x, float y, float z) { return Json::array({x, y, z}); }

Json Instance(const char* prefab, const std::string& name, Json position) {
    return Json{{"prefab", prefab}, {"name", name}, {"position", std::move(position)}};
}

// Left out when the levels are made easy.
Json Hard(Json piece) {
    // The wrapper carries no position of its own, so the piece keeps the coordinates it was given.
    return Json{{"name", "Hard"}, {"components", Json::array({Json{{"type", "Experimental"}}})},
                {"children", Json::array({std::move(piece)})}};
}

}  // namespace

const char* CourseItemKindName(CourseItem::Kind kind) {
    return kKindTable.NameOf(kind);
}

// ---- reading ----

}  // namespace GameData::MyScripts

// Reads one track segment. Errors go to the context and reading carries on, so a bad entry leaves
// the values in out that were not yet assigned.
void vuvad::FieldCodec<GameData::MyScripts::CourseSegment>::Read(const Json& j,
                                                                 GameData::MyScripts::CourseSegment& out,
                                                                 LoadContext& ctx) {
    using GameData::MyScripts::CourseSegment;
    using GameData::MyScripts::CourseLimits;
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        ctx.Error("a track segment is [\"flat\", length], [\"up\", length, rise] or [\"down\", length, drop]");
        return;
    }
    const std::string kind = j[0].get<std::string>();
    std::vector<float> n;
    if (!vuvad::ReadNumbersAfterKind(j, n, ctx)) return;
    if (kind == "flat") {
        out.kind = CourseSegment::Kind::Flat;
        // The size test comes first because n[0] does not exist in an empty list.
        if (n.size() != 1 || n[0] <= 0 || n[0] > CourseLimits::kMaxFlatLength)
            ctx.Error("a flat stretch is [\"flat\", length] with a length above 0 and up to " +
                      vuvad::FormatFloat(CourseLimits::kMaxFlatLength));
        else out.length = n[0];
        return;
    }
    if (kind != "up" && kind != "down") {
        ctx.Error("unknown track segment '" + kind + "' (flat, up, down)");
        return;
    }
    out.kind = kind == "up" ? CourseSegment::Kind::Up : CourseSegment::Kind::Down;
    // A bare ["up"] means one slope and ["up", 3] means three in a row. Setting 1 before the check
    // also leaves a usable count after a bad number.
    out.count = 1;
    if (n.size() > 1 || (n.size() == 1 && (n[0] < 1 || n[0] > CourseLimits::kMaxSlopesInRow ||
                                           !GameData::MyScripts::WholeNumber(n[0]))))
        ctx.Error("a slope is [\"" + kind + "\"] or [\"" + kind + "\", count] with a count of 1 to " +
                  std::to_string(CourseLimits::kMaxSlopesInRow));
    else if (n.size() == 1) out.count = static_cast<int>(n[0]);
}

// Reads one course item in stages: the kind, the numbers, the position, and then the values
// particular to that kind. A failure in the first three ends the reading, after which out may hold
// the kind and the hard flag but no new position.
void vuvad::FieldCodec<GameData::MyScripts::CourseItem>::Read(const Json& j, GameData::MyScripts::CourseItem& out,
                                                              LoadContext& ctx) {
    using GameData::MyScripts::CourseItem;
    using GameData::MyScripts::CourseLimits;
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        ctx.Error("a course item is [kind, numbers...] with kind one of " + GameData::MyScripts::kKindTable.Names());
        return;
    }
    std::string name = j[0].get<std::string>();
    // A leading '+' marks a hard piece: "+block" is a block with hard set. The sign is removed
    // before the name is looked up.
    out.hard = !name.empty() && name[0] == '+';
    if (out.hard) name.erase(0, 1);
    const auto* info = GameData::MyScripts::kKindTable.Find(name);
    if (!info) {
        ctx.Error("unknown course item '" + name + "' (" + GameData::MyScripts::kKindTable.Names() + ")");
        return;
    }
    std::vector<float> n;
    // The indexing below relies on the required numbers being present after this call.
    if (!GameData::MyScripts::kKindTable.ReadNumbers(j, *info, n, ctx)) return;
    out.kind = info->kind;
    // Positions first: [x, z] for placed pieces, [z] for pieces across the road.
    const bool placed = n.size() >= 2 && out.kind != CourseItem::Kind::Wall && info->required >= 2;
    // ["pin", 1.5, 40] gives x 1.5 and z 40, while ["hole", 30] gives x 0 and z 30. A wall is
    // excluded above because its second number is a value: ["wall", 60, 16] stands at z 60.
    const float x = placed ? n[0] : 0.0f, z = placed ? n[1] : n[0];
    if (std::fabs(x) > CourseLimits::kMaxAcross) {
        ctx.Error("x " + vuvad::FormatFloat(x) + " lies off the road (at most " +
                  vuvad::FormatFloat(CourseLimits::kMaxAcross) + " either side)");
        return;
    }
    if (z < CourseLimits::kMinAlong || z > CourseLimits::kMaxAlong) {
        ctx.Error("z " + vuvad::FormatFloat(z) + " lies outside " + vuvad::FormatFloat(CourseLimits::kMinAlong) + " to " +
                  vuvad::FormatFloat(CourseLimits::kMaxAlong));
        return;
    }
    auto ballValue = [&](float v, const char* what) {
        // The whole-number test must come before the cast, which would turn 2.5 into 2 and let it
        // pass. A bad value is reported but still returned, so the caller stores it.
        if (!GameData::MyScripts::WholeNumber(v) || !GameData::MyScripts::BallValue::IsBallValue(static_cast<int>(v)))
            ctx.Error(std::string(what) + " " + vuvad::FormatFloat(v) + " is not a ball value (2, 4 ... 2048)");
        return static_cast<int>(v);
    };
    switch (out.kind) {
        case CourseItem::Kind::Ball:
            out.x = n[0], out.z = n[1], out.value = ballValue(n[2], "the ball's value");
            break;
        case CourseItem::Kind::Coins:
            // The fourth number is optional; without it the coins stand 2 apart.
            out.x = n[0], out.z = n[1], out.spacing = n.size() > 3 ? n[3] : 2.0f;
            if (!GameData::MyScripts::WholeNumber(n[2]) || n[2] < 1 || n[2] > CourseLimits::kMaxCoinsInLine) {
                ctx.Error("a coin line holds 1 to " + std::to_string(CourseLimits::kMaxCoinsInLine) + " coins");
                // Leaves before the cast, so a bad number does not become the count. Spacing
                // errors below are reported without stopping.
                break;
            }
            if (out.spacing < CourseLimits::kMinCoinSpacing || out.spacing > CourseLimits::kMaxCoinSpacing)
                ctx.Error("coin spacing " + vuvad::FormatFloat(out.spacing) + " lies outside " +
                          vuvad::FormatFloat(CourseLimits::kMinCoinSpacing) + " to " +
                          vuvad::FormatFloat(CourseLimits::kMaxCoinSpacing));
            out.count = static_cast<int>(n[2]);
            break;
        case CourseItem::Kind::Wall:
            out.z = n[0], out.value = ballValue(n[1], "the wall's value");
            break;
        case CourseItem::Kind::Obstacle:
        case CourseItem::Kind::Block:
        case CourseItem::Kind::Pin:
        case CourseItem::Kind::Magnet:
        case CourseItem::Kind::Shield:
        case CourseItem::Kind::Upgrade:
            out.x = n[0], out.z = n[1];
            break;
        default:
            // The remaining kinds span the road or sit on its middle, so z is their one number.
            out.z = n[0];
            break;
    }
}

namespace GameData::MyScripts {

// ---- the road ----

namespace {

// For slopes the length is that of one piece times the count; a flat stretch states its own.
float LengthOf(const CourseSegment& s) {
    switch (s.kind) {
        case CourseSegment::Kind::Up: return Course::kSlopeUpLength * static_cast<float>(s.count);
        case CourseSegment::Kind::Down: return Course::kSlopeDownLength * static_cast<float>(s.count);
        default: return s.length;
    }
}

// Height gained from the start of the segment to its end, negative for a downward slope.
float ClimbOf(const CourseSegment& s) {
    switch (s.kind) {
        case CourseSegment::Kind::Up: return Course::kSlopeUpRise * static_cast<float>(s.count);
        case CourseSegment::Kind::Down: return -Course::kSlopeDownDrop * static_cast<float>(s.count);
        default: return 0.0f;
    }
}

}  // namespace

// An empty track ends where it starts.
float Course::endOfTrack() const {
    float z = start;
    for (const CourseSegment& s : track) z += LengthOf(s);
    return z;
}

float Course::HeightAt(float z) const {
    float z0 = start, h = 0.0f;
    for (const CourseSegment& s : track) {
        const float z1 = z0 + LengthOf(s);
        if (z <= z1) return h + ClimbOf(s) * vuvad::Mathf::Clamp01((z - z0) / LengthOf(s));
        h += ClimbOf(s);
        z0 = z1;
    }
    return h;
}

// The whole span has to fit into a single flat segment. With flats from 0 to 20 and 20 to 40, a
// piece at 20 with half length 1 fails, because neighbouring flats are not joined. The small
// tolerance absorbs rounding in the summed lengths.
bool Course::OnFlat(float z, float halfLength) const {
    float z0 = start;
    for (const CourseSegment& s : track) {
        const float z1 = z0 + LengthOf(s);
        if (s.kind == CourseSegment::Kind::Flat && z - halfLength >= z0 - 1e-4f && z + halfLength <= z1 + 1e-4f)
            return true;
        z0 = z1;
    }
    return false;
}

// Reports the point kEndRunIn past the end item, where Generate puts "Ends". Without an end item,
// z is left untouched.
bool Course::EndPoint(float& z) const {
    for (const CourseItem& item : items)
        if (item.kind == CourseItem::Kind::End) {
            z = item.z + kEndRunIn;
            return true;
        }
    return false;
}

// ---- generation ----

namespace {

// Ground tiles over [z0, z1] at height h, leaving the gaps the hole pieces fill.
void AddFlat(Json& out, float z0, float z1, float h, std::vector<std::pair<float, float>> gaps) {
    // The cursor below moves forward only, so the gaps must come in order. A flat from 0 to 50
    // with a gap from 20 to 26 gets tiles from 0 to 20 and from 26 to 50.
    std::sort(gaps.begin(), gaps.end());
    float z = z0;
    auto tile = [&](float a, float b) {
        // Drops slivers and the empty stretch that arises when a gap touches an edge of the flat
        // or another gap.
        if (b - a < 1e-3f) return;
        Json g = Instance("merge/GroundTile", "Ground", Vec(0, h, a));
        // One tile is stretched over the whole stretch instead of repeating it.
        g["scale"] = Vec(1, 1, (b - a) / Course::kTileLength);
        out.push_back(std::move(g));
    };
    for (auto [g0, g1] : gaps) {
        // Each flat receives the gaps of the whole course, so those outside it are skipped.
        if (g1 <= z0 || g0 >= z1) continue;
        tile(z, std::max(z, g0));
        // Taking the larger value keeps the cursor from moving back when one gap lies inside
        // another.
        z = std::max(z, g1);
    }
    tile(z, z1);
}

}  // namespace

// Collects problems as text and carries on, so one run reports as many as it can and still returns
// a tree.
Json Course::Generate(std::vector<std::string>& problems) const {
    constexpr float kHalfWidth = 5.0f;  // the pieces are 10 wide
    Json children = Json::array();
    auto where = [](const CourseItem& item) {
        return std::string(CourseItemKindName(item.kind)) + " at z " + vuvad::FormatFloat(item.z);
    };

    std::vector<std::pair<float, float>> gaps;
    // Gathered before the road is laid, since the ground tiles must leave them open. A hole's z is
    // its near edge, and the gap runs forward from there.
    for (const CourseItem& item : items)
        if (item.kind == CourseItem::Kind::Hole) gaps.emplace_back(item.z, item.z + kHoleLength);

    // The road.
    if (track.empty()) problems.push_back("the course has no track");
    // A downward slope the ball touches is pushed at a crawl; off the top of an upward one the
    // ball flies over it. So every downward slope is one piece right after an upward one.
    for (std::size_t i = 0; i < track.size(); ++i)
        if (track[i].kind == CourseSegment::Kind::Down &&
            (track[i].count != 1 || i == 0 || track[i - 1].kind != CourseSegment::Kind::Up))
            problems.push_back("track segment " + std::to_string(i) +
                               ": a downward slope is a single piece right after an upward one (the ball jumps it)");
    // h is the road height at z0. lowest starts at 0, the height of the track's start, and only
    // falls.
    float z0 = start, h = 0.0f, lowest = 0.0f;
    for (const CourseSegment& s : track) {
        const float z1 = z0 + LengthOf(s);
        if (s.kind == CourseSegment::Kind::Flat) {
            AddFlat(children, z0, z1, h, gaps);
        } else {
            const bool up = s.kind == CourseSegment::Kind::Up;
            for (int i = 0; i < s.count; ++i) {
                const float step = up ? kSlopeUpLength : kSlopeDownLength;
                const float climb = up ? kSlopeUpRise : -kSlopeDownDrop;
                const float fi = static_cast<float>(i);
                // Each piece starts where the one before it ended: three upward slopes stand at h,
                // h + kSlopeUpRise and h + 2 x kSlopeUpRise.
                children.push_back(Instance(up ? "merge/SlopeUpward" : "merge/SlopeDownward",
                                            up ? "SlopeUp" : "SlopeDown", Vec(0, h + climb * fi, z0 + step * fi)));
            }
        }
        h += ClimbOf(s);
        lowest = std::min(lowest, h);
        z0 = z1;
    }
    const float trackEnd = z0;

    // The level's water, under the whole road.
    {
        // Being centred on the track, the extra 40 reaches 20 past either end. A track of 120
        // gives a length of 160 and a scale of 2.
        const float length = trackEnd - start + 40.0f;
        Json water = Instance("merge/FailZone", "FailZone", Vec(0, lowest - kFailZoneDepth, (start + trackEnd) / 2));
        water["scale"] = Vec(1, 1, length / 80.0f);
        children.push_back(std::move(water));
    }

    // The pieces.
    int ends = 0;
    for (const CourseItem& item : items) {
        const float y = HeightAt(item.z);
        // Checks a footprint given as centre and half sizes. It reports problems but does not stop
        // the piece from being added.
        auto onRoad = [&](float x, float halfX, float z, float halfZ) {
            if (std::abs(x) + halfX > kHalfWidth + 1e-4f)
                problems.push_back(where(item) + ": x " + vuvad::FormatFloat(x) + " is off the road");
            // The flat test runs only for a footprint inside the track, so a piece past the end
            // gets one message here instead of two.
            if (z - halfZ < start || z + halfZ > trackEnd)
                problems.push_back(where(item) + ": beyond the track");
            else if (!OnFlat(z, halfZ))
                problems.push_back(where(item) + ": not on a flat stretch");
            // A hole counts as 1.5 wide on each side of the middle. A piece with half width 0.5
            // conflicts at x 1.8, as 1.3 is below 1.5, but not at x 2.5.
            for (auto [g0, g1] : gaps)
                if (item.kind != CourseItem::Kind::Hole && std::abs(x) - halfX < 1.5f && z + halfZ > g0 && z - halfZ < g1)
                    problems.push_back(where(item) + ": over a hole");
        };
        auto add = [&](Json piece) { children.push_back(item.hard ? Hard(std::move(piece)) : std::move(piece)); };
        switch (item.kind) {
            case CourseItem::Kind::Ball: {
                const float size = BallValue::Size(item.value);
                onRoad(item.x, size / 2, item.z, size / 2);
                const std::string v = std::to_string(item.value);
                // Raised by half its size so that the ball rests on the road.
                add(Instance(("merge/FreeBall" + v).c_str(), "Ball" + v, Vec(item.x, y + size / 2, item.z)));
                break;
            }
            case CourseItem::Kind::Obstacle:
                onRoad(item.x, 1.0f, item.z, 0.5f);
                add(Instance("merge/Obstacle", "Obstacle", Vec(item.x, y, item.z)));
                break;
            case CourseItem::Kind::Block:
            case CourseItem::Kind::Pin: {
                const bool block = item.kind == CourseItem::Kind::Block;
                onRoad(item.x, 0.5f, item.z, 0.5f);
                add(Instance(block ? "merge/Block" : "merge/Pin", block ? "Block" : "Pin", Vec(item.x, y, item.z)));
                break;
            }
            case CourseItem::Kind::Coins:
                for (int i = 0; i < item.count; ++i) {
                    // Each coin is checked and given its height by itself, so a line that runs
                    // onto a slope is reported at the coin concerned. A line at z 30 with spacing
                    // 2 puts coins at 30, 32, 34 and so on.
                    const float z = item.z + item.spacing * static_cast<float>(i);
                    onRoad(item.x, 0.6f, z, 0.6f);
                    add(Instance("merge/Coin", "Coin", Vec(item.x, HeightAt(z), z)));
                }
                break;
            case CourseItem::Kind::Hole:
                // The check needs the centre, half a length past the near edge. onRoad is not used
                // here, and its gap test would skip holes anyway.
                if (!OnFlat(item.z + kHoleLength / 2, kHoleLength / 2))
                    problems.push_back(where(item) + ": a hole lies on a flat stretch");
                add(Instance("merge/Hole", "Hole", Vec(0, y, item.z)));
                break;
            case CourseItem::Kind::Wall: {
                // With the full half width the footprint covers the middle strip, so any hole
                // within 1.5 along the road conflicts.
                onRoad(0, kHalfWidth, item.z, 1.5f);
                const std::string v = std::to_string(item.value);
                Json wall = Instance(("merge/BoxWall" + v).c_str(), "Wall" + v, Vec(0, y, item.z));
                // Lost at the wall every time: after a revive the ball comes back to it.
                wall["override"] = {{"ContactRelay", {{"once", false}}}};
                add(std::move(wall));
                break;
            }
            case CourseItem::Kind::Lifter:
                // The checked stretch runs from 0.5 before the item to 0.5 past the barrier: were
                // the barrier 8 ahead, it would be z - 0.5 to z + 8.5.
                onRoad(0, kHalfWidth, item.z + kLifterBarrierAhead / 2, kLifterBarrierAhead / 2 + 0.5f);
                add(Instance("merge/Lifter", "Lifter", Vec(0, y, item.z)));
                break;
            case CourseItem::Kind::Revive:
                onRoad(0, kHalfWidth, item.z, 0.5f);
                add(Instance("merge/RevivePoint", "RevivePoint", Vec(0, y, item.z)));
                break;
            case CourseItem::Kind::Event:
                onRoad(0, kHalfWidth, item.z, 0.5f);
                add(Instance("merge/EventPoint", "EventPoint", Vec(0, y, item.z)));
                break;
            case CourseItem::Kind::Magnet:
            case CourseItem::Kind::Shield:
            case CourseItem::Kind::Upgrade: {
                onRoad(item.x, 1.0f, item.z, 1.0f);
                const std::string name = item.kind == CourseItem::Kind::Magnet   ? "MagnetPoint"
                                         : item.kind == CourseItem::Kind::Shield ? "ShieldPoint"
                                                                                 : "UpgradePoint";
                // Straight under the level object, so the level record can hide them by reference.
                children.push_back(Instance(("merge/" + name).c_str(), name, Vec(item.x, y, item.z)));
                // The point has been added without the Hard wrapper, so it stays in easy levels
                // despite the mark.
                if (item.hard) problems.push_back(where(item) + ": power-up points are never left out");
                break;
            }
            case CourseItem::Kind::End: {
                ++ends;
                onRoad(0, kHalfWidth, item.z, 0.5f);
                // The finale is placed kEndRunIn past the item, so the road has to reach that far.
                if (item.z + kEndRunIn > trackEnd + 1e-4f)
                    problems.push_back(where(item) + ": the track must run " + vuvad::FormatFloat(kEndRunIn) +
                                       " past the end zone, to where the finale stands");
                // Compares against the whole list, because items may be written in any order.
                for (const CourseItem& other : items)
                    if (other.kind != CourseItem::Kind::End && other.z > item.z)
                        problems.push_back(where(other) + ": past the level end");
                add(Instance("merge/LevelEndPoint", "LevelEndPoint", Vec(0, y, item.z)));
                const float ez = item.z + kEndRunIn;
                // The name "Ends" is what WireLevelRecord looks for, so both must change together.
                children.push_back({{"name", "Ends"},
                                    {"position", Vec(0, HeightAt(ez), ez)},
                                    {"children", {{{"name", "End0"}}, {{"name", "End1"}}}}});
                break;
            }
        }
    }
    if (ends != 1) problems.push_back("a course has exactly one end, found " + std::to_string(ends));
    return Json{{"name", "Course"},
                {"components", Json::array({Json{{"type", "BoxDebris"}}})},
                {"children", std::move(children)}};
}

// ---- building ----

void Course::Awake() { Build(); }

// Builds at most once, so a caller may need the course before Awake and ask for it early. The
// first call returns whether the course was built without problems; later calls return true at
// once.
bool Course::Build() {
    if (built_) return true;
    // Set before the work starts, so a failed build is not tried again.
    built_ = true;
    const std::string where = "Course on '" + gameObject().name() + "'";
    std::vector<std::string> problems;
    vuvad::Prefab prefab;
    prefab.name = gameObject().name() + "/Course";
    prefab.file = "course of '" + gameObject().name() + "'";
    prefab.root = Generate(problems);
    // Problems do not prevent the build: the course appears with its faults logged, and the result
    // below tells the caller.
    for (const auto& p : problems) vuvad::Log::Error(where + ": " + p);
    vuvad::GameObject* course = vuvad::Instantiate(prefab, &transform());
    if (!course) {
        vuvad::Log::Error(where + ": the course could not be built");
        return false;
    }
    WireLevelRecord(*course);
    return problems.empty();
}

// Fills the level record on the same object. References that are already set are kept, and without
// a record there is nothing to do.
void Course::WireLevelRecord(vuvad::GameObject& built) {
    auto* level = GetComponent<LevelBasedParams>();
    if (!level) return;
    auto find = [&](const char* name) -> vuvad::GameObject* {
        // Looks pieces up by name beneath the built course. A kind the course lacks gives null,
        // which leaves its reference empty.
        vuvad::Transform* t = built.transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    if (!level->endingScenesPoints)
        if (vuvad::GameObject* ends = find("Ends")) level->endingScenesPoints = &ends->transform();
    if (!level->magnetPowerUpPoint) level->magnetPowerUpPoint = find("MagnetPoint");
    if (!level->shieldPowerUpPoint) level->shieldPowerUpPoint = find("ShieldPoint");
}

void Course::Describe(vuvad::TypeBuilder<Course>& t) {
    using L = CourseLimits;
    // The ranges come from CourseLimits, which the item reader uses for z too, so changing a limit
    // there changes both.
    t.Field("width", &Course::width)
        .Range(1.0, L::kMaxWidth)
        .Field("start", &Course::start)
        .Range(L::kMinAlong, L::kMaxAlong)
        .Field("track", &Course::track)
        .MaxItems(L::kMaxSegments)
        .Field("items", &Course::items)
        .MaxItems(L::kMaxItems);
}

}  // namespace GameData::MyScripts
