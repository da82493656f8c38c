#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/SceneData.h"
#include "engine/math/Vector3.h"

namespace RollingBall::MyScripts {

// One step of a rolling-ball course, written [kind, numbers...]. The course is laid from a cursor
// that starts at the origin heading along +z; track pieces move it on, the others stand where it is
// (or `back` units behind it on the track just laid).
//   ["road", length (, drop)]           a straight with rails, falling `drop` over its length
//   ["open", length (, drop)]           a straight without rails
//   ["turn", degrees, radius (, drop)]  a curve with rails; positive turns right
//   ["moving"]                          a 12-long pit crossed by a platform that shuttles over it
//   ["circle", radius, speed (, dir)]   a turning disc (speed in radians a second, dir 1 or -1)
//   ["circles", radius, speed]          two discs in a row turning opposite ways
//   ["lift", length, rise]              a gap crossed in a reversed-gravity zone, rising `rise`
//   ["pendulum", back]                  a pendulum swinging along the track
//   ["bat", back]                       a single-sided pendulum that bats the ball on, leaving it on
//                                       minimum drag until a "normaldrag" zone
//   ["pipe", back, side]                a pipe beside the track (side 1 right, -1 left) shooting balls
//   ["coins", count]                    coins along the last straight
//   ["ice"], ["normaldrag"]             minimum drag on, normal drag back
//   ["boost"]                           a zone that pushes the ball forward (+z tracks only)
//   ["revive"]                          a revive point
//   ["topview", n], ["defaultview"]     a top view (0 to 6) takes over; back to the follow camera
//   ["noreverse"], ["reverse"]          the free-look view that does not turn back; back again
//   ["recenter", on]                    the free-look view's re-centring on (1) or off (0)
//   ["cameraview", view]                a camera-view marker zone switching to that view
//   ["finish"]                          the finish line; the track must run on past it
struct CoursePiece {
    enum class Kind {
        Road, Open, Turn, Moving, Circle, Circles, Lift, Pendulum, Bat, Pipe, Coins, Ice, NormalDrag, Boost, Revive,
        TopView, DefaultView, NoReverse, Reverse, Recenter, CameraView, Finish
    };
    Kind kind = Kind::Road;
    std::vector<float> n;
    float At(std::size_t i, float fallback = 0.0f) const { return i < n.size() ? n[i] : fallback; }
};

const char* CoursePieceKindName(CoursePiece::Kind kind);

// A scene binding the course makes once it stands in a scene: zone `zone` (a path under the
// course) calls `operation` with `argument` on the scene's camera views or the ball.
struct CourseBinding {
    enum class Target { CameraViews, BallMovement, BallController };
    std::string zone;
    Target target = Target::CameraViews;
    std::string operation;
    int argument = 0;
    bool hasArgument = false;
};

// A rolling-ball course in compact form. When the course object wakes it lays the track under a
// child "Track", fills the LevelProgressTracker beside it (path and revive points) and binds the
// zones that act on the scene.
class RollingCourse : public vuvad::Behaviour {
public:
    static constexpr float kThickness = 0.5f;
    static constexpr float kRailHeight = 0.7f;
    static constexpr float kMovingLength = 12.0f;
    static constexpr float kCatchDepth = 6.0f;
    static constexpr float kStartPad = 4.0f;

    float width = 5.0f;
    int theme = 0;  // road colours 0 to 3
    std::vector<CoursePiece> pieces;

    void Awake() override;

    // The objects data of the track; what cannot be built goes to `problems`, the bindings to make
    // in a scene to `bindings`.
    nlohmann::json Generate(std::vector<std::string>& problems, std::vector<CourseBinding>& bindings) const;
    bool Build();

    static void Describe(vuvad::TypeBuilder<RollingCourse>& t);

private:
    void Wire(vuvad::GameObject& track, const std::vector<CourseBinding>& bindings);
    bool built_ = false;
};
VUVAD_TYPE(RollingCourse, "RollingCourse");

}  // namespace RollingBall::MyScripts

template <>
struct vuvad::FieldCodec<RollingBall::MyScripts::CoursePiece> {
    static const char* Name() { return "course piece"; }
    static void Read(const Json& j, RollingBall::MyScripts::CoursePiece& out, LoadContext& ctx);
};
