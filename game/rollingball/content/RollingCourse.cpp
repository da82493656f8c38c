/*
 * Turns a level's list of course pieces into a playable track when the component wakes. FieldCodec
 * reads each piece; Build has Generate walk the list with a cursor of position and heading, so
 * every track piece starts where the one before it ended. Generate returns a JSON object tree and
 * a list of calls noted by zone name; Build instantiates the tree, and only then can Wire find the
 * zones and attach the calls. Layout carries the state the piece functions share. Mistakes in the
 * list are collected as text and logged, and the track is still built.
 */
#include "game/rollingball/content/RollingCourse.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/KindTable.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/NumberFormat.h"
#include "engine/math/Quaternion.h"
#include "game/rollingball/BallController.h"
#include "game/rollingball/BallMovement.h"
#include "game/rollingball/CameraViewController.h"
#include "game/rollingball/GamePlayManager.h"
#include "game/rollingball/LevelProgressTracker.h"
#include "game/rollingball/PlayerPrefsHandler.h"
#include "game/rollingball/SimpleTrigger.h"

namespace RollingBall::MyScripts {

using Json = nlohmann::json;
using vuvad::Vector3;
using P = PlayerPrefsHandler;
using Kind = CoursePiece::Kind;

namespace {

// One row of the piece vocabulary: the word used in level data, its enum value, and how many
// numbers must and may follow the word. A turn has 2 and 1: degrees and radius are needed, the
// drop can be left out.
struct KindInfo {
    const char* name;
    Kind kind;
    int required;
    int optional;
};

// The counts have to agree with the At indexes that Generate reads: circle allows three numbers
// because At(0) to At(2) are used. A new kind needs a row here and a case in Generate's switch,
// and if it extends the track, a place in the test for track kinds there.
constexpr KindInfo kKinds[] = {
    {"road", Kind::Road, 1, 1},         {"open", Kind::Open, 1, 1},           {"turn", Kind::Turn, 2, 1},
    {"moving", Kind::Moving, 0, 0},     {"circle", Kind::Circle, 2, 1},       {"circles", Kind::Circles, 2, 0},
    {"lift", Kind::Lift, 2, 0},         {"pendulum", Kind::Pendulum, 1, 0},   {"bat", Kind::Bat, 1, 0},
    {"pipe", Kind::Pipe, 2, 0},         {"coins", Kind::Coins, 1, 0},         {"ice", Kind::Ice, 0, 0},
    {"normaldrag", Kind::NormalDrag, 0, 0}, {"boost", Kind::Boost, 0, 0},     {"revive", Kind::Revive, 0, 0},
    {"topview", Kind::TopView, 1, 0},   {"defaultview", Kind::DefaultView, 0, 0}, {"noreverse", Kind::NoReverse, 0, 0},
    {"reverse", Kind::Reverse, 0, 0},   {"recenter", Kind::Recenter, 1, 0},   {"cameraview", Kind::CameraView, 1, 0},
    {"finish", Kind::Finish, 0, 0},
};

constexpr vuvad::KindTable<KindInfo> kKindTable{kKinds};

}  // namespace

// Serves the problem texts, so the log names a piece by the same word the level data uses.
const char* CoursePieceKindName(Kind kind) {
    return kKindTable.NameOf(kind);
}

}  // namespace RollingBall::MyScripts

// Reads one piece, such as ["turn", 90, 12, 2]. Shape and name are checked before anything is
// written, so on either error `out` keeps what it held. The row found for the name gives the kind
// and goes on to ReadNumbers with its counts.
void vuvad::FieldCodec<RollingBall::MyScripts::CoursePiece>::Read(const Json& j, RollingBall::MyScripts::CoursePiece& out,
                                                                 LoadContext& ctx) {
    using namespace RollingBall::MyScripts;
    // The order of the tests matters: j[0] may be looked at only once the value is known to be a
    // non-empty array.
    if (!j.is_array() || j.empty() || !j[0].is_string()) {
        ctx.Error("a course piece is [kind, numbers...] with kind one of " + kKindTable.Names());
        return;
    }
    const std::string name = j[0].get<std::string>();
    const KindInfo* info = kKindTable.Find(name);
    if (!info) {
        ctx.Error("unknown course piece '" + name + "' (" + kKindTable.Names() + ")");
        return;
    }
    out.kind = info->kind;
    kKindTable.ReadNumbers(j, *info, out.n, ctx);
}

namespace RollingBall::MyScripts {

namespace {

// An upper limit, since the number of pieces is rounded up: 100 degrees gives 7 slabs of about
// 14.3 degrees.
constexpr float kTurnStep = 15.0f;  // degrees per curve piece
// Length of the straight that Circles lays between two neighbouring discs.
constexpr float kDiscBridge = 3.0f;

Json Vec(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

// Builds a child that shows a mesh and has no collider; parts the ball can hit get theirs from the
// caller. The rotation is written just when it is not zero.
Json MeshChild(const std::string& name, const char* mesh, const std::string& material, Vector3 position, Vector3 scale,
               Vector3 rotation = Vector3::zero()) {
    Json j{{"name", name},
           {"position", Vec(position)},
           {"scale", Vec(scale)},
           {"components", Json::array({Json{{"type", "MeshRenderer"}, {"mesh", mesh}, {"material", material}}})}};
    if (rotation.sqrMagnitude() > 0.0f) j["rotation"] = Vec(rotation);
    return j;
}

// Builds a trigger box turned by yaw alone, so it stays upright where the track slopes. Callers
// append more components to the result, which works because `components` is an array from the
// start.
Json Zone(const std::string& name, const std::string& tag, Vector3 position, float yaw, Vector3 size) {
    return Json{{"name", name},
                {"tag", tag},
                {"position", Vec(position)},
                {"rotation", Vec({0.0f, yaw, 0.0f})},
                {"components", Json::array({Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(size)}}})}};
}

// Where the next piece starts and which way it heads. Yaw 0 gives dir (0, 0, 1) and right (1, 0,
// 0); yaw 90 gives dir (1, 0, 0) and right (0, 0, -1), so a positive turn goes to the right. A
// drop shows up in p.y and not in the heading.
struct Cursor {
    Vector3 p;
    float yaw = 0;  // degrees, 0 along +z
    Vector3 dir() const {
        const float r = yaw * vuvad::kDeg2Rad;
        return {std::sin(r), 0.0f, std::cos(r)};
    }
    Vector3 right() const {
        const float r = yaw * vuvad::kDeg2Rad;
        return {std::cos(r), 0.0f, -std::sin(r)};
    }
};

// What the generator keeps while it lays the track.
struct Layout {
    Layout(const RollingCourse& c, std::vector<std::string>& p, std::vector<CourseBinding>& b)
        : course(c), problems(p), bindings(b) {}
    const RollingCourse& course;
    std::vector<std::string>& problems;
    std::vector<CourseBinding>& bindings;
    Json track = Json::array();
    Json path = Json::array();
    Json revives = Json::array();
    Json zones = Json::array();
    Cursor at;
    // The last straight laid: where it starts, its heading and length (for coins and pipes).
    Cursor lastStart;
    // Measured along the ground, without the slope. Zero means there is no straight that coins
    // could use.
    float lastLength = 0;
    // One counter for all name bases, so a number is used once per course whatever the base.
    // Pendulum also derives its speed from it.
    int count = 0;
    // Lowest track height passed to Catch so far, starting from 0, the height of the start pad.
    float lowest = 0;

    // Each call uses up a number, so a caller must keep the returned name if it needs it again for
    // a binding or an id.
    std::string Next(const std::string& base) { return base + std::to_string(count++); }
    std::string RoadMaterial() const { return "rollingball/Road" + std::to_string(std::clamp(course.theme, 0, 3)); }

    // Adds the cursor as the next route point, so it must be called after the cursor has moved to
    // the piece's end. Names follow the array's size, which keeps P0, P1 and so on in travel
    // order.
    void PathPoint() {
        path.push_back(Json{{"name", "P" + std::to_string(path.size())}, {"position", Vec(at.p)}});
    }

    // Puts a revive trigger below a piece for a ball that falls off. The box reaches 8 past the
    // track on each side and 4 past each end, so it also covers part of its neighbours' length.
    // `lowest` takes the track's height, not the net's.
    void Catch(Vector3 middle, float yaw, float length) {
        Json c = Zone(Next("Catch"), "Untagged", middle + Vector3(0, -RollingCourse::kCatchDepth, 0), yaw,
                      {course.width + 16.0f, 4.0f, length + 8.0f});
        c["components"].push_back(Json{{"type", "ReviveTrigger"}});
        track.push_back(std::move(c));
        lowest = std::min(lowest, middle.y);
    }

    // A straight slab from the cursor, `length` along the heading and `drop` down; `extend` adds
    // overlap at both ends so that curve pieces close their joints.
    void Slab(float length, float drop, bool rails, float extend = 0.0f) {
        const Vector3 start = at.p;
        const Vector3 end = start + at.dir() * length + Vector3(0, -drop, 0);
        // `length` is measured along the ground, so the slab itself must be the hypotenuse: length
        // 4 with drop 3 gives a slab 5 long, pitched by about 36.9 degrees. A negative drop gives
        // a negative pitch and the road climbs.
        const float slope = std::sqrt(length * length + drop * drop);
        const float pitch = std::atan2(drop, length) * vuvad::kRad2Deg;
        const float l = slope + 2.0f * extend;
        const float w = course.width;
        const float t = RollingCourse::kThickness;
        // The mesh here and the collider below are shifted down by half the thickness, so the top
        // face, not the middle, runs through start and end.
        Json children = Json::array({MeshChild("Mesh", "Cube", RoadMaterial(), {0, -t / 2, 0}, {w, t, l})});
        // Edge stripes read the track's border at speed.
        children.push_back(MeshChild("EdgeL", "Cube", "rollingball/Edge", {-w / 2 + 0.15f, 0.01f, 0}, {0.3f, 0.02f, l}));
        children.push_back(MeshChild("EdgeR", "Cube", "rollingball/Edge", {w / 2 - 0.15f, 0.01f, 0}, {0.3f, 0.02f, l}));
        if (rails)
            for (float side : {-1.0f, 1.0f}) {
                // A rail is 0.3 wide and its centre lies 0.15 outside the edge, so its inner face
                // is flush with the slab's side and the full width stays free to roll on.
                const float h = RollingCourse::kRailHeight;
                children.push_back(Json{
                    {"name", side < 0 ? "RailL" : "RailR"},
                    {"position", Vec({side * (w / 2 + 0.15f), h / 2, 0})},
                    {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", Vec({0.3f, h, l})}}})},
                    {"children", Json::array({MeshChild("Mesh", "Cube", "rollingball/Rail", {}, {0.3f, h, l})})}});
            }
        track.push_back(Json{{"name", Next("Road")},
                             {"tag", P::PlatformTag},
                             {"position", Vec((start + end) * 0.5f)},
                             {"rotation", Vec({pitch, at.yaw, 0})},
                             {"components", Json::array({Json{{"type", "BoxCollider"},
                                                              {"size", Vec({w, t, l})},
                                                              {"center", Vec({0, -t / 2, 0})}}})},
                             {"children", std::move(children)}});
        Catch((start + end) * 0.5f, at.yaw, length);
        // The start has to be saved before the cursor moves to the end, because Coins spreads its
        // coins from here.
        lastStart = at;
        lastLength = length;
        at.p = end;
        PathPoint();
    }

    // Steps back along the heading for pieces that stand by track already laid. The height stays
    // the cursor's.
    Vector3 Behind(float back) const { return at.p - at.dir() * back; }
};

// Notes by name that a zone should call an operation, since no objects exist yet. Wire looks the
// path up from the course, so it must match the group names in the tree Generate returns. This
// form passes no argument.
void Bind(Layout& L, const std::string& zone, CourseBinding::Target target, const char* op) {
    L.bindings.push_back({"Track/Zones/" + zone, target, op, 0, false});
}
// The same with an int argument, which Wire turns into a bool, 0 being false, if it finds no int
// form of the operation.
void Bind(Layout& L, const std::string& zone, CourseBinding::Target target, const char* op, int arg) {
    L.bindings.push_back({"Track/Zones/" + zone, target, op, arg, true});
}

// A zone across the track at the cursor; with `scripted` it carries a SimpleTrigger for bindings.
std::string AddZone(Layout& L, const char* base, const std::string& tag, bool scripted, float depth = 1.0f) {
    // The name goes back to the caller, who needs it for Bind. The box spans from 0.5 below the
    // cursor to 3.5 above it and 0.5 past each edge, so a ball that bounces a little still crosses
    // it. Without `scripted`, Wire would find no trigger here to attach a call to.
    const std::string name = L.Next(base);
    Json z = Zone(name, tag, L.at.p + Vector3(0, 1.5f, 0), L.at.yaw, {L.course.width + 1.0f, 4.0f, depth});
    if (scripted) z["components"].push_back(Json{{"type", "RollingBall.SimpleTrigger"}});
    L.zones.push_back(std::move(z));
    return name;
}

// Lays a gap of kMovingLength with a slab 4 long that shuttles in it. The outer object holds place
// and heading, and the animator sits on the slab inside, so the same clip can serve any heading.
// The body is kinematic, so the ball's weight does not push it away.
void Moving(Layout& L) {
    const float w = L.course.width, t = RollingCourse::kThickness;
    const std::string name = L.Next("Moving");
    Json slab{{"name", "Slab"},
              {"tag", P::MovingPlatformTag},
              {"position", Vec({0, 0, 2})},
              {"components", Json::array({Json{{"type", "Rigidbody"}, {"isKinematic", true}},
                                          Json{{"type", "BoxCollider"}, {"size", Vec({w, t, 4})}, {"center", Vec({0, -t / 2, 0})}},
                                          Json{{"type", "Animator"},
                                               {"states", Json::array({Json{{"name", "Shuttle"}, {"loop", true},
                                                                            {"clip", "rollingball/Shuttle"}}})}}})},
              {"children", Json::array({MeshChild("Mesh", "Cube", "rollingball/Moving", {0, -t / 2, 0}, {w, t, 4}),
                                        MeshChild("Arrow", "Cube", "rollingball/Edge", {0, 0.01f, 0}, {0.4f, 0.02f, 3})})}};
    L.track.push_back(Json{{"name", name},
                           {"position", Vec(L.at.p)},
                           {"rotation", Vec({0, L.at.yaw, 0})},
                           {"children", Json::array({std::move(slab)})}});
    // The net and the cursor's step use the full gap, not the slab's own length.
    const Vector3 mid = L.at.p + L.at.dir() * (RollingCourse::kMovingLength / 2);
    L.Catch(mid, L.at.yaw, RollingCourse::kMovingLength);
    L.at.p += L.at.dir() * RollingCourse::kMovingLength;
    L.PathPoint();
}

// Builds a spinning disc whose collider is a 16-sided convex prism with its top face at `centre`.
// Each corner adds two vertices: corner i has its top at 2i and its bottom at 2i + 1. The body is
// frozen in place and around x and z, which leaves turning about y as its only motion. The id
// equals the name, so names must be unique for Circles to refer to the right body.
Json Disc(const std::string& name, Vector3 centre, float radius) {
    constexpr int kSides = 16;
    const float t = RollingCourse::kThickness;
    Json vertices = Json::array(), triangles = Json::array();
    for (int i = 0; i < kSides; ++i) {
        const float a = 2.0f * vuvad::kPi * static_cast<float>(i) / kSides;
        for (float y : {0.0f, -t}) vertices.push_back(Json::array({radius * std::cos(a), y, radius * std::sin(a)}));
    }
    for (int i = 0; i < kSides; ++i) {
        // Side i joins corner i to the next one, and the modulo closes the ring: for i = 15, a is
        // 30 and b is 0.
        const int a = 2 * i, b = 2 * ((i + 1) % kSides);
        triangles.insert(triangles.end(), {a, b, a + 1, b, b + 1, a + 1});
        // The caps are fans from corner 0, so i runs from 1 to 14 and gives 14 triangles for each.
        // The bottom lists its corners in the opposite order, so that the two faces look opposite
        // ways.
        if (i > 0 && i + 1 < kSides) triangles.insert(triangles.end(), {0, 2 * (i + 1), 2 * i, 1, 2 * i + 1, 2 * (i + 1) + 1});
    }
    return Json{{"name", name},
                {"tag", P::CirclePlatformTag},
                {"id", name},
                {"position", Vec(centre)},
                {"components",
                 Json::array({Json{{"type", "Rigidbody"}, {"mass", 500}, {"useGravity", false},
                                   {"constraints", Json::array({"FreezePosition", "FreezeRotationX", "FreezeRotationZ"})}},
                              Json{{"type", "MeshCollider"}, {"vertices", vertices}, {"triangles", triangles}, {"convex", true}}})},
                {"children", Json::array({MeshChild("Mesh", "Cylinder", "rollingball/Disc", {0, -t / 2, 0},
                                                    {2 * radius, t / 2, 2 * radius}),
                                          MeshChild("Stripe", "Cube", "rollingball/Edge", {0, 0.01f, 0},
                                                    {2 * radius - 0.4f, 0.02f, 0.5f})})}};
}

// Lays one disc for each entry of `dirs`, where a positive value means clockwise. `c` runs ahead
// of the cursor: radius + 0.05 to the centre and the same again to the far rim. With radius 4, two
// discs and their bridge take 8.1 + 3 + 8.1 = 19.2.
void Circles(Layout& L, float radius, float speed, std::vector<float> dirs) {
    const std::string name = L.Next("Circle");
    Json discs = Json::array(), rotations = Json::array();
    Vector3 c = L.at.p;
    for (std::size_t i = 0; i < dirs.size(); ++i) {
        if (i > 0) {
            // Round discs meet at a point only: a short bridge joins them.
            L.at.p = c;
            // Slab starts at the cursor, so the cursor must first catch up with `c`; afterwards
            // `c` takes over the bridge's end. The bridge is a track piece of its own, outside the
            // disc group.
            L.Slab(kDiscBridge, 0, true);
            c = L.at.p;
        }
        c += L.at.dir() * (radius + 0.05f);
        const std::string disc = name + "Disc" + std::to_string(i);
        discs.push_back(Disc(disc, c, radius));
        rotations.push_back(Json{{"rigidbody", disc + "#Rigidbody"}, {"clockwise", dirs[i] > 0}});
        L.Catch(c, L.at.yaw, 2 * radius);
        c += L.at.dir() * (radius + 0.05f);
    }
    L.track.push_back(Json{{"name", name},
                           {"components", Json::array({Json{{"type", "RotateRigidbodies"},
                                                            {"rigidbodiesToRotate", rotations},
                                                            {"rotationSpeed", speed}}})},
                           {"children", std::move(discs)}});
    L.at.p = c;
    L.PathPoint();
}

// Leaves a gap without road, fills it with a tagged zone and puts the cursor `rise` higher on the
// far side. The zone reaches from 1.5 below the entry to 2 above the exit: rise 6 gives a height
// of 9.5 centred at 3.25, so it spans -1.5 to 8.
void Lift(Layout& L, float length, float rise) {
    const Vector3 start = L.at.p;
    const float height = rise + 3.5f;
    const Vector3 centre = start + L.at.dir() * (length / 2) + Vector3(0, height / 2 - 1.5f, 0);
    Json z = Zone(L.Next("Lift"), P::OppositeGravityTag, centre, L.at.yaw, {L.course.width + 1.0f, height, length});
    z["children"] = Json::array({MeshChild("Glow", "Cube", "rollingball/Lift", {}, {L.course.width + 1.0f, height, length})});
    L.track.push_back(std::move(z));
    // Measured from the entry's height, which is the lower end because Generate refuses a negative
    // rise.
    L.Catch(start + L.at.dir() * (length / 2), L.at.yaw, length);
    L.at.p = start + L.at.dir() * length + Vector3(0, rise, 0);
    L.PathPoint();
}

// Hangs a swinging obstacle `back` behind the cursor: a ball on an arm, or with `singleSide` a
// wide bat. Hanging straight down, both clear the base by 0.1: the bob's centre is at 6.4 - 5.4 =
// 1.0 with radius 0.9, the bat's at 3.1 - 2.5 = 0.6 with a half height of 0.5 once turned by 90
// degrees. The cursor does not move.
void Pendulum(Layout& L, float back, bool singleSide) {
    const Vector3 base = L.Behind(back);
    const std::string name = L.Next(singleSide ? "Bat" : "Pendulum");
    const float pivotHeight = singleSide ? 3.1f : 6.4f;
    const float arm = singleSide ? 2.5f : 5.4f;
    Json head;
    if (singleSide) {
        // Its up points along the track, so the hit sends the ball on.
        head = Json{{"name", "Head"},
                    {"tag", P::PendulumSingleSideTag},
                    {"position", Vec({0, -arm, 0})},
                    {"rotation", Vec({90, 0, 0})},
                    {"components", Json::array({Json{{"type", "Rigidbody"}, {"isKinematic", true}},
                                                Json{{"type", "BoxCollider"}, {"size", Vec({L.course.width - 0.6f, 0.6f, 1.0f})}}})},
                    {"children", Json::array({MeshChild("Mesh", "Cube", "rollingball/Bat", {}, {L.course.width - 0.6f, 0.6f, 1.0f})})}};
    } else {
        head = Json{{"name", "Bob"},
                    {"tag", P::PendulumTag},
                    {"position", Vec({0, -arm, 0})},
                    {"components", Json::array({Json{{"type", "Rigidbody"}, {"isKinematic", true}},
                                                Json{{"type", "SphereCollider"}, {"radius", 0.9f}}})},
                    {"children", Json::array({MeshChild("Mesh", "Sphere", "rollingball/Pendulum", {}, {1.8f, 1.8f, 1.8f})})}};
    }
    // Varies the swing with the shared counter: 0.85, 0.95, 1.05 or 1.15. Next has already counted
    // this piece, so Pendulum6 sees count 7 and gets 1.15. Adding or removing an earlier named
    // part can therefore change the speed of later ones.
    const float speed = 0.85f + 0.1f * static_cast<float>(L.count % 4);
    // The animator sits on the pivot, so arm and head swing with it as one. The head's body is
    // kinematic, so hits do not push it back.
    Json pivot{{"name", "Pivot"},
               {"components", Json::array({Json{{"type", "Animator"},
                                                {"speed", speed},
                                                {"states", Json::array({Json{{"name", "Swing"}, {"loop", true},
                                                                             {"clip", singleSide ? "rollingball/BatSwing" : "rollingball/PendulumSwing"}}})}}})},
               {"children", Json::array({MeshChild("Arm", "Cube", "rollingball/Rail", {0, -arm / 2, 0}, {0.2f, arm, 0.2f}), head})}};
    const float w = L.course.width;
    Json frame = Json::array({pivot,
                              MeshChild("PostL", "Cube", "rollingball/Rail", {-(w / 2 + 0.6f), pivotHeight / 2, 0}, {0.3f, pivotHeight, 0.3f}),
                              MeshChild("PostR", "Cube", "rollingball/Rail", {w / 2 + 0.6f, pivotHeight / 2, 0}, {0.3f, pivotHeight, 0.3f}),
                              MeshChild("Beam", "Cube", "rollingball/Rail", {0, pivotHeight, 0}, {w + 1.5f, 0.3f, 0.3f})});
    // Relies on the pivot being the first entry of `frame`. It was copied into the array, so the
    // copy there has to be changed.
    frame[0]["position"] = Vec({0, pivotHeight, 0});
    L.track.push_back(Json{{"name", name}, {"position", Vec(base)}, {"rotation", Vec({0, L.at.yaw, 0})}, {"children", frame}});
}

// Places a pipe beside the track with three balls to throw across it. `side` is 1 for right or -1
// for left, as it scales the offset from the middle. With heading 0 and side 1 the pipe stands at
// +x with yaw -90, which faces -x, back over the road.
void Pipe(Layout& L, float back, float side) {
    const std::string name = L.Next("Pipe");
    const float w = L.course.width;
    const Vector3 base = L.Behind(back) + L.at.right() * (side * (w / 2 + 1.4f));
    // The pipe faces across the track, a little down, from above the rail.
    const float yaw = L.at.yaw + (side > 0 ? -90.0f : 90.0f);
    Json balls = Json::array(), pipes = Json::array(), forces = Json::array(), children = Json::array();
    children.push_back(MeshChild("Body", "Cylinder", "rollingball/Pipe", {0, 1.3f, 0}, {1.1f, 0.7f, 1.1f}, {90, 0, 0}));
    // The lists are filled together, so index i in each belongs to the same ball. The mouths fan
    // out by -8, 0 and 8 degrees. The balls wait 3, 4 and 5 below the pipe's base, kinematic, so
    // they do not fall before they are shot.
    for (int i = 0; i < 3; ++i) {
        const std::string mouth = name + "Mouth" + std::to_string(i);
        const std::string ball = name + "Ball" + std::to_string(i);
        children.push_back(Json{{"name", "Mouth" + std::to_string(i)}, {"id", mouth},
                                {"position", Vec({0, 1.4f, 0.9f})}, {"rotation", Vec({12, static_cast<float>(i - 1) * 8.0f, 0})}});
        children.push_back(Json{{"name", "Ball" + std::to_string(i)},
                                {"id", ball},
                                {"tag", P::PropTag},
                                {"position", Vec({0, -3.0f - static_cast<float>(i), 0})},
                                {"components", Json::array({Json{{"type", "Rigidbody"}, {"mass", 1}, {"isKinematic", true}},
                                                            Json{{"type", "SphereCollider"}, {"radius", 0.35f}}})},
                                {"children", Json::array({MeshChild("Mesh", "Sphere", "rollingball/Prop", {}, {0.7f, 0.7f, 0.7f})})}});
        balls.push_back(ball + "#Rigidbody");
        pipes.push_back(mouth);
        forces.push_back(6.0f);
    }
    const std::string id = name + "System";
    L.track.push_back(Json{{"name", name},
                           {"id", id},
                           {"position", Vec(base)},
                           {"rotation", Vec({0, yaw, 0})},
                           {"components", Json::array({Json{{"type", "SewerageSystem"}, {"balls", balls},
                                                            {"pipePositions", pipes}, {"force", forces}}})},
                           {"children", std::move(children)}});
    // Zones on the way in shoot the next balls.
    for (float before : {10.0f, 5.0f}) {
        // The cues lie 10 and 5 before the pipe, in the order the ball meets them.
        const Vector3 p = L.Behind(back + before) + Vector3(0, 1.5f, 0);
        Json z = Zone(L.Next("PipeCue"), "Untagged", p, L.at.yaw, {w + 1.0f, 4.0f, 1.0f});
        // Both ends of this call are in the generated tree, so it can be written by id and needs
        // no Bind; targets elsewhere in the scene go through Wire.
        z["components"].push_back(Json{{"type", "RollingBall.SimpleTrigger"},
                                       {"onTriggers", Json::array({Json{{"target", id + "#SewerageSystem"}, {"op", "EjectBall"}}})}});
        L.zones.push_back(std::move(z));
    }
}

// Spreads coins evenly from the last straight's start to the cursor, with none at either end: 3
// coins sit at 1/4, 2/4 and 3/4. Interpolating between both points makes the row follow the slope.
// A count of 0 or less lays none.
void Coins(Layout& L, int count) {
    if (L.lastLength <= 0) {
        L.problems.push_back("coins need a straight before them");
        return;
    }
    const Vector3 start = L.lastStart.p, end = L.at.p;
    for (int i = 0; i < count; ++i) {
        const float f = (static_cast<float>(i) + 1.0f) / (static_cast<float>(count) + 1.0f);
        const Vector3 p = Vector3::Lerp(start, end, f) + Vector3(0, 0.7f, 0);
        Json coin = Zone(L.Next("Coin"), P::CollectableTag, p, L.at.yaw, {1.0f, 1.0f, 1.0f});
        coin["components"].push_back(Json{{"type", "Animator"},
                                          {"states", Json::array({Json{{"name", "Spin"}, {"loop", true}, {"clip", "merge/CoinSpin"}}})}});
        // The burst starts inactive and does not loop, so it shows nothing until something
        // switches it on.
        coin["children"] = Json::array(
            {MeshChild("Mesh", "Coin", "merge/Coin", {}, {0.7f, 0.06f, 0.7f}, {90, 0, 0}),
             Json{{"name", "Burst"},
                  {"active", false},
                  {"components", Json::array({Json{{"type", "ParticleSystem"}, {"loop", false}, {"duration", 0.5f},
                                                   {"burstCount", 12}, {"rateOverTime", 0}, {"startLifetime", 0.5f},
                                                   {"startSpeed", 3}, {"startSize", 0.2f}, {"shapeAngle", 80},
                                                   {"material", "merge/Spark"}}})}}});
        L.zones.push_back(std::move(coin));
    }
}

// Marks the finish with two zones at the same spot: a tagged one without a script, and a scripted
// one whose binding switches the camera. The cursor does not move, so the run-out starts on the
// line.
void Finish(Layout& L) {
    const float w = L.course.width;
    L.zones.push_back(Zone(L.Next("Finish"), P::LevelCompleteTriggerTag, L.at.p + Vector3(0, 1.5f, 0), L.at.yaw, {w + 1.0f, 4.0f, 1.0f}));
    const std::string view = AddZone(L, "FinishView", "Untagged", true);
    Bind(L, view, CourseBinding::Target::CameraViews, "SetLevelCompleteView");
    Json arch = Json::array({MeshChild("PostL", "Cube", "rollingball/Finish", {-(w / 2 + 0.4f), 2.0f, 0}, {0.5f, 4.0f, 0.5f}),
                             MeshChild("PostR", "Cube", "rollingball/Finish", {w / 2 + 0.4f, 2.0f, 0}, {0.5f, 4.0f, 0.5f}),
                             MeshChild("Banner", "Cube", "rollingball/FinishBanner", {0, 4.0f, 0}, {w + 1.3f, 0.9f, 0.3f})});
    // Six tiles of alternating material fill the width: with width 6 each is 1 wide and the
    // centres run from -2.5 to 2.5.
    for (int i = 0; i < 6; ++i)
        arch.push_back(MeshChild("Check" + std::to_string(i), "Cube", i % 2 ? "rollingball/Edge" : "rollingball/Rail",
                                 {-w / 2 + w / 12 + static_cast<float>(i) * w / 6, 0.01f, 0}, {w / 6, 0.02f, 0.8f}));
    L.track.push_back(Json{{"name", "FinishLine"}, {"position", Vec(L.at.p)}, {"rotation", Vec({0, L.at.yaw, 0})}, {"children", arch}});
}

}  // namespace

// Lays the start pad, then the pieces in order, then the end wall, net and sea. It touches neither
// the course nor the scene. A bad piece adds a text to `problems`; depending on the check it is
// left out or laid anyway, and the walk goes on, so one run can report several mistakes.
Json RollingCourse::Generate(std::vector<std::string>& problems, std::vector<CourseBinding>& bindings) const {
    Layout L{*this, problems, bindings};
    // A flat pad with a wall behind it, so the ball cannot roll back off the start.
    L.at.p = Vector3(0, 0, -kStartPad);
    // Low, so the camera behind it still sees the ball.
    L.track.push_back(Json{{"name", "StartWall"},
                           {"position", Vec({0, kRailHeight / 2, -kStartPad - 0.3f})},
                           {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", Vec({width + 0.6f, kRailHeight, 0.6f})}}})},
                           {"children", Json::array({MeshChild("Mesh", "Cube", "rollingball/Rail", {}, {width + 0.6f, kRailHeight, 0.6f})})}});
    // The pad ends at the origin, where the first piece starts. Slab also adds a path point and
    // records a last straight, and both are replaced below: the path gets its first two points by
    // hand, and the zero length makes coins directly after the pad an error.
    L.Slab(kStartPad, 0, true);
    L.path = Json::array();
    L.path.push_back(Json{{"name", "P0"}, {"position", Vec({0, 0, -kStartPad})}});
    L.path.push_back(Json{{"name", "P1"}, {"position", Vec({0, 0, 0})}});
    L.lastLength = 0;
    // A revive point that needs no `revive` piece, so the list is never empty. It shares its
    // position with StartPoint.
    L.revives.push_back(Json{{"name", "R0"}, {"position", Vec({0, 0.6f, -kStartPad / 2})}});
    int finishes = 0;
    bool afterFinish = false;
    float runOut = 0;
    // Tells whether minimum drag is on at this place in the list: ice and bat set it, normaldrag
    // clears it.
    bool minDrag = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const CoursePiece& piece = pieces[i];
        const std::string where = "piece " + std::to_string(i) + " (" + CoursePieceKindName(piece.kind) + ")";
        // The kinds that move the cursor on. Other kinds after the finish are reported, yet the
        // switch below still handles them.
        const bool track = piece.kind == Kind::Road || piece.kind == Kind::Open || piece.kind == Kind::Turn ||
                           piece.kind == Kind::Moving || piece.kind == Kind::Circle || piece.kind == Kind::Circles ||
                           piece.kind == Kind::Lift;
        if (afterFinish && !track) problems.push_back(where + ": past the finish only track may follow");
        switch (piece.kind) {
            case Kind::Road:
            case Kind::Open:
                if (piece.At(0) <= 0) problems.push_back(where + ": a straight needs a positive length");
                else L.Slab(piece.At(0), piece.At(1), piece.kind == Kind::Road);
                // Roads and open straights alone count as run-out; curves, discs and lifts add
                // nothing to the 8 required at the end.
                if (afterFinish) runOut += piece.At(0);
                break;
            case Kind::Turn: {
                const float degrees = piece.At(0), radius = piece.At(1), drop = piece.At(2);
                if (radius < width || std::abs(degrees) < 1.0f || std::abs(degrees) > 180.0f) {
                    problems.push_back(where + ": a turn is 1 to 180 degrees with a radius of at least the track's width");
                    break;
                }
                // Approximates the arc with chords. 90 degrees at radius 10 gives 6 steps of 15
                // and chords of 2 * 10 * sin(7.5) = 2.61. `step` keeps its sign, so negative
                // degrees turn left, while the lengths use its absolute value.
                const int steps = static_cast<int>(std::ceil(std::abs(degrees) / kTurnStep));
                const float step = degrees / static_cast<float>(steps);
                const float chord = 2.0f * radius * std::sin(std::abs(step) * vuvad::kDeg2Rad / 2.0f);
                // Straight slabs that meet at an angle leave a wedge open at the outer edge. Half
                // the width times the tangent of half the step closes it: about 0.39 for width 6
                // and steps of 15.
                const float extend = width / 2 * std::tan(std::abs(step) * vuvad::kDeg2Rad / 2.0f);
                for (int s = 0; s < steps; ++s) {
                    // A chord points along the arc's heading at its middle, hence half a step
                    // before and half after. A turn of 90 from heading 0 lays slabs at 7.5, 22.5
                    // and so on up to 82.5, and the cursor leaves at 90.
                    L.at.yaw += step / 2;
                    L.Slab(chord, drop / static_cast<float>(steps), true, extend);
                    L.at.yaw += step / 2;
                }
                break;
            }
            case Kind::Moving: Moving(L); break;
            case Kind::Circle:
            case Kind::Circles: {
                const float radius = piece.At(0);
                // With width 6 the smallest radius is 4, which makes the disc 2 wider than the
                // road.
                if (radius < width / 2 + 1.0f) {
                    problems.push_back(where + ": a disc's radius is at least half the track's width plus 1");
                    break;
                }
                // A single disc takes its sense of turning from the third number, 1 if absent; a
                // pair turns opposite ways, clockwise first.
                if (piece.kind == Kind::Circle) Circles(L, radius, piece.At(1), {piece.At(2, 1.0f)});
                else Circles(L, radius, piece.At(1), {1.0f, -1.0f});
                break;
            }
            case Kind::Lift:
                if (piece.At(0) <= 0 || piece.At(1) < 0) problems.push_back(where + ": a lift has a positive length and a rise of 0 or more");
                else Lift(L, piece.At(0), piece.At(1));
                break;
            case Kind::Pendulum:
            case Kind::Bat:
                if (piece.At(0) < 0 || piece.At(0) > L.lastLength) problems.push_back(where + ": it must stand over the last straight");
                else Pendulum(L, piece.At(0), piece.kind == Kind::Bat);
                // A bat is treated like ice here: a course with one needs a normaldrag piece
                // before the finish.
                if (piece.kind == Kind::Bat) minDrag = true;
                break;
            case Kind::Pipe:
                // The 10 is the distance of the farther cue in Pipe. By a straight of 14 the pipe
                // may stand 0 to 4 back from its end.
                if (piece.At(0) < 0 || piece.At(0) + 10.0f > L.lastLength || std::abs(piece.At(1)) != 1.0f)
                    problems.push_back(where + ": a pipe stands by the last straight, 10 from its start or more, on side 1 or -1");
                else Pipe(L, piece.At(0), piece.At(1));
                break;
            case Kind::Coins: Coins(L, static_cast<int>(piece.At(0))); break;
            case Kind::Ice: {
                const std::string z = AddZone(L, "Ice", "Untagged", true);
                Bind(L, z, CourseBinding::Target::BallMovement, "MinimumDrag", 1);
                minDrag = true;
                break;
            }
            case Kind::NormalDrag:
                // Works by its tag, without a SimpleTrigger, and so has no binding.
                AddZone(L, "NormalDrag", P::NormalDragTag, false);
                minDrag = false;
                break;
            case Kind::Boost: {
                // The remainder folds whole turns away: a yaw of 360 counts as 0 and 359.5 as
                // -0.5. The 1 degree of tolerance also absorbs rounding from a turn's steps.
                if (std::abs(std::remainder(L.at.yaw, 360.0f)) > 1.0f) problems.push_back(where + ": a boost pushes along +z: the track must head that way");
                const std::string z = AddZone(L, "Boost", "Untagged", true);
                Bind(L, z, CourseBinding::Target::BallController, "PushForward");
                break;
            }
            case Kind::Revive:
                // R0 exists already, so the first piece of this kind becomes R1. The heading is
                // stored along with the place.
                L.revives.push_back(Json{{"name", "R" + std::to_string(L.revives.size())},
                                         {"position", Vec(L.at.p + Vector3(0, 0.6f, 0))},
                                         {"rotation", Vec({0, L.at.yaw, 0})}});
                break;
            case Kind::TopView: {
                const int n = static_cast<int>(piece.At(0));
                if (n < 0 || n > 6) problems.push_back(where + ": top views are 0 to 6");
                // Views 0 and 1 have tags of their own and the rest share the general one. The
                // binding adds n to TopView0, so the enum's top views must stay consecutive.
                const char* tag = n == 0 ? P::TopViewTriggerTag : n == 1 ? P::TopViewTrigger2Tag : P::CameraViewTriggerTag;
                const std::string z = AddZone(L, "TopView", tag, true);
                Bind(L, z, CourseBinding::Target::CameraViews, "ChangeCameraView", static_cast<int>(CameraViews::TopView0) + n);
                break;
            }
            case Kind::DefaultView: {
                const std::string z = AddZone(L, "DefaultView", P::NonTopViewTriggerTag, true);
                Bind(L, z, CourseBinding::Target::CameraViews, "ChangeCameraView", static_cast<int>(CameraViews::DefaultView));
                break;
            }
            case Kind::NoReverse: {
                const std::string z = AddZone(L, "NoReverse", P::NonReverseViewTriggerTag, true);
                Bind(L, z, CourseBinding::Target::CameraViews, "ChangeCameraView", static_cast<int>(CameraViews::WithoutReverse));
                break;
            }
            case Kind::Reverse: {
                // Asks for the same view as `defaultview`; the two zones differ in tag and name.
                const std::string z = AddZone(L, "Reverse", P::ReverseViewTriggerTag, true);
                Bind(L, z, CourseBinding::Target::CameraViews, "ChangeCameraView", static_cast<int>(CameraViews::DefaultView));
                break;
            }
            case Kind::Recenter: {
                const bool on = piece.At(0) != 0.0f;
                const std::string z = AddZone(L, "ReCentre", P::ActivateCameraReCenteringTag, true);
                // Switching on makes two calls, and Wire adds them to the trigger in this order.
                // Switching off makes the second one alone.
                if (on) Bind(L, z, CourseBinding::Target::CameraViews, "ActivateReCentering", 1);
                Bind(L, z, CourseBinding::Target::CameraViews, "SetReCentering", on ? 1 : 0);
                break;
            }
            case Kind::CameraView: {
                const int v = static_cast<int>(piece.At(0));
                const std::string z = AddZone(L, "CameraView", P::CameraViewTriggerTag, true);
                // `back()` is the zone AddZone has just pushed, so nothing may be added to L.zones
                // in between.
                L.zones.back()["components"].push_back(Json{{"type", "CameraViewTrigger"}, {"cameraViewToChange", v}});
                Bind(L, z, CourseBinding::Target::CameraViews, "ChangeCameraView", v);
                break;
            }
            case Kind::Finish:
                ++finishes;
                // Judged when the finish is reached, so a normaldrag placed after it does not
                // count.
                if (minDrag) problems.push_back(where + ": minimum drag is still on at the finish (add \"normaldrag\")");
                Finish(L);
                afterFinish = true;
                break;
        }
    }
    // The run-out is checked just when there is one finish; with none or several, that error is
    // reported instead.
    if (finishes != 1) problems.push_back("a course has exactly one finish, found " + std::to_string(finishes));
    else if (runOut < 8.0f) problems.push_back("the track must run on at least 8 past the finish");
    // A wall at the very end keeps a finished ball on the track.
    L.track.push_back(Json{{"name", "EndWall"},
                           {"position", Vec(L.at.p + Vector3(0, 1.0f, 0))},
                           {"rotation", Vec({0, L.at.yaw, 0})},
                           {"components", Json::array({Json{{"type", "BoxCollider"}, {"size", Vec({width + 0.6f, 2.0f, 0.6f})}}})},
                           {"children", Json::array({MeshChild("Mesh", "Cube", "rollingball/Rail", {}, {width + 0.6f, 2.0f, 0.6f})})}});
    // A last net far below everything.
    {
        // `lowest` is final only once the pieces are laid, so net and sea come last. The net is 40
        // below the lowest track, for balls that miss the nets of the pieces; the sea is 14 below
        // and has no collider.
        Json net = Zone("SafetyNet", "Untagged", Vector3(0, L.lowest - 40.0f, 0), 0, {2000.0f, 4.0f, 2000.0f});
        net["components"].push_back(Json{{"type", "ReviveTrigger"}});
        L.track.push_back(std::move(net));
    }
    Json sea = MeshChild("Sea", "Plane", "rollingball/Sea", {0, L.lowest - 14.0f, 0}, {80, 1, 80});
    L.track.push_back(std::move(sea));
    if (L.path.size() < 2) problems.push_back("the course's path has no length");
    // These names are looked up as text: StartPoint by Build, Path, Revive and the Zones paths by
    // Wire. Renaming one here breaks the lookup without a compile error.
    return Json{{"name", "Track"},
                {"children", Json::array({Json{{"name", "StartPoint"}, {"position", Vec({0, 0.6f, -kStartPad / 2})}},
                                          Json{{"name", "Pieces"}, {"children", std::move(L.track)}},
                                          Json{{"name", "Zones"}, {"children", std::move(L.zones)}},
                                          Json{{"name", "Path"}, {"children", std::move(L.path)}},
                                          Json{{"name", "Revive"}, {"children", std::move(L.revives)}}})}};
}

void RollingCourse::Awake() { Build(); }

// Builds the track once. The flag is set before the work, so a failed build is not tried again,
// and later calls return true whatever the first one returned. The first call returns false if the
// track could not be made or a problem was found, although with problems the track still stands.
bool RollingCourse::Build() {
    if (built_) return true;
    built_ = true;
    const std::string where = "RollingCourse on '" + gameObject().name() + "'";
    std::vector<std::string> problems;
    std::vector<CourseBinding> bindings;
    vuvad::Prefab prefab;
    prefab.name = gameObject().name() + "/Track";
    prefab.file = "course of '" + gameObject().name() + "'";
    prefab.root = Generate(problems, bindings);
    for (const auto& p : problems) vuvad::Log::Error(where + ": " + p);
    vuvad::GameObject* track = vuvad::Instantiate(prefab, &transform());
    if (!track) {
        vuvad::Log::Error(where + ": the course could not be built");
        return false;
    }
    // The start point is the course's own child, as the level manager expects.
    if (vuvad::Transform* start = track->transform().Find("StartPoint")) start->SetParent(&transform());
    Wire(*track, bindings);
    return problems.empty();
}

// Connects the fresh track to the scene: first the tracker's route and revive points, then the
// calls noted by Bind. A binding that cannot be resolved is logged and skipped, so the others
// still work.
void RollingCourse::Wire(vuvad::GameObject& track, const std::vector<CourseBinding>& bindings) {
    if (auto* tracker = GetComponent<LevelProgressTracker>()) {
        // Fills a list from a group's children in the order they were laid. A list that already
        // has entries is left alone, so points set beforehand win.
        auto fill = [&](const char* group, std::vector<vuvad::Ref<vuvad::Transform>>& out) {
            if (!out.empty()) return;
            if (vuvad::Transform* g = track.transform().Find(group))
                for (int i = 0; i < g->childCount(); ++i) out.emplace_back(g->GetChild(i));
        };
        fill("Path", tracker->pathPoints);
        fill("Revive", tracker->revivePoints);
    }
    if (bindings.empty()) return;
    auto* views = vuvad::FindObjectOfType<CameraViewController>();
    GamePlayManager* manager = GamePlayManager::Instance();
    // Without a manager the ball is null, and `views` can be null too; the loop tests the target
    // for each binding.
    BallController* ball = manager ? manager->ball.get() : nullptr;
    for (const CourseBinding& b : bindings) {
        vuvad::Component* target = nullptr;
        switch (b.target) {
            case CourseBinding::Target::CameraViews: target = views; break;
            case CourseBinding::Target::BallMovement: target = ball ? ball->GetComponent<BallMovement>() : nullptr; break;
            case CourseBinding::Target::BallController: target = ball; break;
        }
        vuvad::Transform* zone = transform().Find(b.zone);
        auto* trigger = zone ? zone->gameObject().GetComponent<SimpleTrigger>() : nullptr;
        if (!target || !trigger || !target->typeInfo()) {
            vuvad::Log::Warning("RollingCourse on '" + gameObject().name() + "': zone '" + b.zone + "' has nothing to call " +
                                b.operation + " on in this scene");
            continue;
        }
        vuvad::ActionEntry entry;
        entry.target = vuvad::Ref<vuvad::Object>(target);
        // Looks for an int form first and then for a bool one, as Bind stores ints. MinimumDrag
        // bound with 1 is passed true if it takes a bool.
        entry.operation = target->typeInfo()->FindOperation(b.operation, b.hasArgument ? vuvad::ArgKind::Int : vuvad::ArgKind::None);
        if (!entry.operation && b.hasArgument)
            entry.operation = target->typeInfo()->FindOperation(b.operation, vuvad::ArgKind::Bool);
        if (!entry.operation) {
            vuvad::Log::Error("RollingCourse: " + target->typeInfo()->name + " has no operation " + b.operation);
            continue;
        }
        if (b.hasArgument) {
            if (entry.operation->arg == vuvad::ArgKind::Bool) entry.argument = vuvad::Value(b.argument != 0);
            else entry.argument = vuvad::Value(b.argument);
        }
        // Appends, so a zone with two bindings, such as a recentre, calls both.
        trigger->onTriggers.AddEntry(std::move(entry));
    }
}

// Exposes the three inputs Generate works from; `built_` is run-time state and stays out.
void RollingCourse::Describe(vuvad::TypeBuilder<RollingCourse>& t) {
    t.Field("width", &RollingCourse::width).Field("theme", &RollingCourse::theme).Field("pieces", &RollingCourse::pieces);
}

}  // namespace RollingBall::MyScripts
