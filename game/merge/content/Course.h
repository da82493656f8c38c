#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/SceneData.h"

namespace GameData::MyScripts {

// One stretch of the road, written ["flat", length], ["up"] or ["down"] (a slope piece each, as
// long and as steep as the shipped prefabs are), or ["up", n] / ["down", n] for n in a row.
struct CourseSegment {
    enum class Kind { Flat, Up, Down };
    Kind kind = Kind::Flat;
    float length = 0;  // flats only
    int count = 1;     // slopes in a row
};

// One piece placed on the road, written [kind, numbers...]; x runs across (-5 to 5), z along:
//   ["ball", x, z, value]        a free numbered ball
//   ["obstacle", x, z]           an obstacle (2 wide) that costs a step
//   ["block", x, z], ["pin", x, z]  loose props the ball knocks away
//   ["coins", x, z, count (, spacing)] a line of coins along the road
//   ["hole", z]                  a hole in the middle of the road, 4 long from z
//   ["wall", z, value]           a box wall across the road the ball must have reached
//   ["lifter", z]                a lifter whose barrier, 8 further on, lifts when the ball comes
//   ["revive", z], ["event", z]  a revive point, the mid-level progress zone
//   ["magnet", x, z], ["shield", x, z], ["upgrade", x, z]  power-up points
//   ["end", z]                   the level end zone; the finale stands 3 further on
// A kind written with a leading "+" ("+obstacle") is left out when the levels are made easy.
struct CourseItem {
    enum class Kind { Ball, Obstacle, Block, Pin, Coins, Hole, Wall, Lifter, Revive, Event, Magnet, Shield, Upgrade, End };
    Kind kind = Kind::Ball;
    bool hard = false;
    float x = 0, z = 0;
    int value = 0;
    int count = 0;
    float spacing = 0;
};

const char* CourseItemKindName(CourseItem::Kind kind);

// What a course may hold, checked where a level is read, so the game and the lint refuse the same
// data and no number in a level can make the game build without bound.
struct CourseLimits {
    static constexpr std::size_t kMaxSegments = 500;
    static constexpr std::size_t kMaxItems = 2000;
    static constexpr float kMaxFlatLength = 2000.0f;
    static constexpr int kMaxSlopesInRow = 50;
    static constexpr int kMaxCoinsInLine = 100;
    static constexpr float kMinCoinSpacing = 0.5f, kMaxCoinSpacing = 20.0f;
    static constexpr float kMaxAcross = 50.0f;                     // |x|
    static constexpr float kMinAlong = -1000.0f, kMaxAlong = 50000.0f;  // z
    static constexpr float kMaxWidth = 100.0f;
};

// A merge level's road and pieces in compact form. When the level object wakes it turns them into
// objects under a child "Course" and points the level record (LevelBasedParams, same object) at
// the finale points and power-up points it made.
class Course : public vuvad::Behaviour {
public:
    // The shipped pieces' sizes (prefabs/merge/).
    static constexpr float kSlopeUpLength = 9.659f, kSlopeUpRise = 2.588f;
    static constexpr float kSlopeDownLength = 5.869f, kSlopeDownDrop = 1.248f;
    static constexpr float kTileLength = 20.0f;
    static constexpr float kHoleLength = 4.0f;
    static constexpr float kLifterBarrierAhead = 8.0f;
    static constexpr float kEndRunIn = 3.0f;         // from the end zone to the finale's origin
    static constexpr float kFailZoneDepth = 6.0f;    // the level's water, below its lowest road

    float width = 10.0f;  // the road spans x in [-width/2, width/2]
    float start = -8.0f;  // where the road begins (the player starts at 0)
    std::vector<CourseSegment> track;
    std::vector<CourseItem> items;

    void Awake() override;

    // The road's top at z, and whether z lies on a flat stretch.
    float HeightAt(float z) const;
    bool OnFlat(float z, float halfLength = 0.0f) const;
    float endOfTrack() const;
    // The finale's origin (end zone + run-in), or nothing when the course has no end.
    bool EndPoint(float& z) const;

    // The objects data of the course (one object "Course" with the pieces as children); what
    // cannot be built is added to `problems`.
    nlohmann::json Generate(std::vector<std::string>& problems) const;
    // Builds the course under this object now; false (logged) when the data is broken.
    bool Build();

    static void Describe(vuvad::TypeBuilder<Course>& t);

private:
    void WireLevelRecord(vuvad::GameObject& built);
    bool built_ = false;
};
VUVAD_TYPE(Course, "Course");

}  // namespace GameData::MyScripts

template <>
struct vuvad::FieldCodec<GameData::MyScripts::CourseSegment> {
    static const char* Name() { return "course segment"; }
    static void Read(const Json& j, GameData::MyScripts::CourseSegment& out, LoadContext& ctx);
};

template <>
struct vuvad::FieldCodec<GameData::MyScripts::CourseItem> {
    static const char* Name() { return "course item"; }
    static void Read(const Json& j, GameData::MyScripts::CourseItem& out, LoadContext& ctx);
};
