/*
 * Runs tweens on real objects inside an engine fixture and checks where they stand after a counted
 * number of frames. A Tween call names a target and returns a handle, whose chained setters adjust
 * the tween before the next frame steps it. With frames of kDt, four make one second, so a
 * one-second linear move covers a quarter of its way per frame. The tests also cover how a tween
 * ends: by completing, by Kill, or because its target or linked owner was destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/support/EngineFixture.h"

using namespace vuvad;

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so frame counts are exact

// Compares axis by axis so that a failure names the one that is off. The tolerance leaves room for
// rounding in rotations and parent transforms.
void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// A component with a tweenable value, standing in for a camera, an image or a material.
class Dial : public Behaviour {
public:
    float value = 0;
    Color color{1, 1, 1, 1};
    int writes = 0;
};

struct TweenTest : ::testing::Test, test::EngineFixture {
    TweenTest() {
        // The fixture base is built before this body runs, so `engine` exists here. Installing
        // must come before the first Tween call, which otherwise yields only an inactive handle.
        InstallTweens(engine);
        object = GameObject::Create("Mover");
    }
    Transform& t() { return object->transform(); }
    GameObject* object;
};

TEST_F(TweenTest, MoveReachesItsTargetInItsDurationAndCompletesOnce) {
    int completions = 0;
    TweenHandle h = Tween::Move(t(), {4, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { completions++; });
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsPlaying());
    for (float expected : {1.0f, 2.0f, 3.0f}) {
        Frames(1, kDt);
        EXPECT_NEAR(t().position().x, expected, 1e-5f);
        EXPECT_EQ(completions, 0);
    }
    Frames(1, kDt);
    // Exact comparison on purpose: the last step must land on the target itself, not on a rounded
    // sum of steps.
    EXPECT_EQ(t().position(), Vector3(4, 0, 0));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    // The handle stays usable after the end: every call is a no-op.
    h.SetEase(Ease::InQuad).SetDelay(1).OnComplete([&] { completions += 10; }).Kill(true);
    Frames(4, kDt);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Guards against a stale handle reaching a newer tween that took over its storage. If `first`
// still reached it, Kill would stop `second` or SetDelay(100) would hold it back, and x wouldn't
// be 5 after one second.
TEST_F(TweenTest, HandleOfAFinishedTweenNeverNamesItsSuccessor) {
    TweenHandle first = Tween::MoveX(t(), 1, 0);
    Frames(2, kDt);  // done, and its storage is free again
    TweenHandle second = Tween::MoveX(t(), 5, 1);
    first.Kill();
    first.SetDelay(100);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Frames(4, kDt);
    EXPECT_EQ(t().position().x, 5.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tween::MoveY(t(), 8.0f, 1.0f);
    Frames(2, kDt);
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, so y is 6 where a linear tween would be
    // at 4.
    EXPECT_NEAR(t().position().y, 8.0f * 0.75f, 1e-5f);
}

// One transform helper: `start` begins a one-second tween, `read` fetches the property it drives,
// and `half` and `end` are the values after two and four linear frames.
struct HelperCase {
    const char* name;
    std::function<TweenHandle(Transform&)> start;
    std::function<Vector3(Transform&)> read;
    Vector3 half;
    Vector3 end;
};

TEST_F(TweenTest, TransformHelpersDriveTheirOwnProperty) {
    // The parent stands at x = 2, which tells the two spaces apart. Move starts from world x = 2
    // and is still there halfway, while LocalMove starts from local 0 and has reached 1. The
    // one-axis cases also check that the other two axes keep their values.
    std::vector<HelperCase> cases = {
        {"Move", [](Transform& x) { return Tween::Move(x, {2, 4, 6}, 1); }, [](Transform& x) { return x.position(); },
         {2, 2, 3}, {2, 4, 6}},
        {"LocalMove", [](Transform& x) { return Tween::LocalMove(x, {2, 4, 6}, 1); },
         [](Transform& x) { return x.localPosition(); }, {1, 2, 3}, {2, 4, 6}},
        {"MoveX", [](Transform& x) { return Tween::MoveX(x, 4, 1); }, [](Transform& x) { return x.position(); },
         {3, 0, 0}, {4, 0, 0}},
        {"MoveZ", [](Transform& x) { return Tween::MoveZ(x, -4, 1); }, [](Transform& x) { return x.position(); },
         {2, 0, -2}, {2, 0, -4}},
        {"LocalMoveY", [](Transform& x) { return Tween::LocalMoveY(x, 6, 1); },
         [](Transform& x) { return x.localPosition(); }, {0, 3, 0}, {0, 6, 0}},
        {"Scale", [](Transform& x) { return Tween::Scale(x, {3, 5, 1}, 1); },
         [](Transform& x) { return x.localScale(); }, {2, 3, 1}, {3, 5, 1}},
        {"UniformScale", [](Transform& x) { return Tween::Scale(x, 0.0f, 1); },
         [](Transform& x) { return x.localScale(); }, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"LocalRotate", [](Transform& x) { return Tween::LocalRotate(x, {0, 90, 0}, 1); },
         [](Transform& x) { return x.localEulerAngles(); }, {0, 45, 0}, {0, 90, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The parent is offset so that world and local helpers would disagree.
        GameObject* parent = GameObject::Create("Parent");
        parent->transform().SetPosition({2, 0, 0});
        GameObject* child = GameObject::Create("Child", &parent->transform());
        c.start(child->transform()).SetEase(Ease::Linear);
        Frames(2, kDt);
        ExpectNear(c.read(child->transform()), c.half);
        Frames(2, kDt);
        ExpectNear(c.read(child->transform()), c.end);
        Destroy(parent);
        // Destroy takes effect at the end of a frame, so this one clears the objects away before
        // the next case.
        Frames(1, kDt);
    }
}

// Each one-axis tween may write only its own axis. If either put back a whole position remembered
// from its start, it would undo the other tween and the jump to z = 100.
TEST_F(TweenTest, OneAxisMovesComposeWithOtherMotion) {
    Tween::MoveX(t(), 4, 1).SetEase(Ease::Linear);
    Tween::MoveY(t(), 8, 1).SetEase(Ease::Linear);
    Frames(2, kDt);
    ExpectNear(t().position(), {2, 4, 0});
    t().SetPosition({2, 4, 100});  // someone else moves z
    Frames(2, kDt);
    ExpectNear(t().position(), {4, 8, 100});
}

TEST_F(TweenTest, RotateTakesTheShortWayUnlessAskedNotTo) {
    t().SetEulerAngles({0, 350, 0});
    Tween::Rotate(t(), {0, 10, 0}, 1).SetEase(Ease::Linear);
    Frames(2, kDt);
    // The short way from 350 to 10 is 20 degrees up through 360, so halfway is 0. DeltaAngle
    // accepts a reading just below 360 as being close to 0.
    EXPECT_NEAR(Mathf::DeltaAngle(0, t().eulerAngles().y), 0.0f, 1e-3f);
    Frames(2, kDt);
    EXPECT_NEAR(t().eulerAngles().y, 10.0f, 1e-3f);

    GameObject* other = GameObject::Create("Other");
    other->transform().SetEulerAngles({0, 350, 0});
    // Here the angles are taken as plain numbers: from 350 down to 10 is 340 degrees, with 180 in
    // the middle.
    Tween::Rotate(other->transform(), {0, 10, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(2, kDt);
    EXPECT_NEAR(other->transform().eulerAngles().y, 180.0f, 1e-3f);
}

// The delay lasts exactly two frames. The move then runs from 6, where the object was put
// meanwhile, so its middle is 8; a start value read at creation would give 5.
TEST_F(TweenTest, StartValueIsReadAfterTheDelay) {
    int completions = 0;
    Tween::MoveX(t(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { completions++; });
    Frames(1, kDt);
    EXPECT_EQ(t().position().x, 0.0f);
    t().SetPosition({6, 0, 0});  // teleported while the tween waits
    Frames(1, kDt);
    EXPECT_EQ(t().position().x, 6.0f);
    Frames(2, kDt);
    EXPECT_NEAR(t().position().x, 8.0f, 1e-5f);
    Frames(2, kDt);
    EXPECT_EQ(t().position().x, 10.0f);
    EXPECT_EQ(completions, 1);
}

// Half of the 0.25 s frame uses up the delay and the other 0.125 s already moves the object: 10 *
// 0.125 = 1.25. Dropping the rest would make delayed tweens finish late by up to a frame.
TEST_F(TweenTest, DelayLeftoverCarriesIntoTheSameFrame) {
    Tween::MoveX(t(), 10, 1).SetEase(Ease::Linear).SetDelay(0.125f);
    Frames(1, kDt);
    EXPECT_NEAR(t().position().x, 1.25f, 1e-5f);
}

// SetUpdate(true) puts a tween on unscaled time. During the two stopped frames only that one
// advances, by 0.5 s. At half speed the next two frames give it another 0.5 s, which finishes it,
// but give the game-time tween just 0.25 s, a quarter of its way.
TEST_F(TweenTest, GameTimeTweensWaitAtTimeScaleZeroUnscaledOnesDoNot) {
    GameObject* other = GameObject::Create("Unscaled");
    Tween::MoveX(t(), 4, 1).SetEase(Ease::Linear);
    Tween::MoveX(other->transform(), 4, 1).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0);
    Frames(2, kDt);
    Time::SetTimeScale(1);
    EXPECT_EQ(t().position().x, 0.0f);
    EXPECT_NEAR(other->transform().position().x, 2.0f, 1e-5f);
    Time::SetTimeScale(0.5f);
    Frames(2, kDt);
    Time::SetTimeScale(1);
    EXPECT_NEAR(t().position().x, 1.0f, 1e-5f);
    EXPECT_EQ(other->transform().position().x, 4.0f);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweensWithoutCallbacks) {
    GameObject* other = GameObject::Create("Other");
    int completions = 0;
    Tween::MoveX(t(), 4, 1).OnComplete([&] { completions++; });
    Tween::Scale(t(), 2, 1).OnComplete([&] { completions++; });
    TweenHandle survivor = Tween::MoveX(other->transform(), 4, 1);
    Frames(1, kDt);
    Vector3 frozen = t().position();
    EXPECT_TRUE(Tween::IsTweening(t()));
    // The count covers both the move and the scale, since both have the transform as their target.
    // Without the second argument they stop where they are and don't report completion.
    EXPECT_EQ(Tween::Kill(t()), 2);
    EXPECT_FALSE(Tween::IsTweening(t()));
    Frames(4, kDt);
    EXPECT_EQ(t().position(), frozen);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(survivor.IsActive());  // completed normally
    EXPECT_EQ(other->transform().position().x, 4.0f);
    EXPECT_EQ(Tween::Kill(t()), 0);
}

// Kill(true) ends even a tween that is still waiting out its delay. Its callback starts a new
// tween on the same target while the kill is under way; that one must be neither counted nor
// killed, so the result is 1 and "second" arrives a second later.
TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndKeepsTweensTheCallbackStarts) {
    std::vector<std::string> calls;
    Tween::MoveX(t(), 4, 1).SetDelay(10).OnComplete([&] {
        calls.push_back("done");
        Tween::MoveY(t(), 2, 1).SetEase(Ease::Linear).OnComplete([&] { calls.push_back("second"); });
    });
    EXPECT_EQ(Tween::Kill(t(), true), 1);
    EXPECT_EQ(t().position().x, 4.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
    Frames(4, kDt);
    EXPECT_EQ(t().position().y, 2.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"done", "second"}));
}

// The float tween has the component as its target and the move has the transform, so killing by
// either one alone would miss the other. The tween on the second object is the one that remains.
TEST_F(TweenTest, KillAllOnReachesComponentTweensAndTheTransform) {
    auto* dial = object->AddComponent<Dial>();
    Tween::Float(*dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 1, 1);
    Tween::MoveX(t(), 4, 1);
    Tween::MoveX(GameObject::Create("Other")->transform(), 4, 1);
    EXPECT_EQ(Tween::KillAllOn(*object), 2);
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenSilently) {
    auto* dial = object->AddComponent<Dial>();
    int writes = 0;
    int completions = 0;
    // The setter captures the component by pointer: it must never run once the component is gone.
    TweenHandle h = Tween::Float(
                        *dial, [dial] { return dial->value; },
                        [dial, &writes](float v) {
                            dial->value = v;
                            writes++;
                        },
                        1, 1)
                        .OnComplete([&] { completions++; });
    Frames(1, kDt);
    EXPECT_EQ(writes, 1);
    Destroy(object);
    Frames(1, kDt);  // destroyed at the end of this frame, after the tween stepped
    int writesAtDeath = writes;
    Frames(4, kDt);
    EXPECT_EQ(writes, writesAtDeath);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(h.IsActive());
    // Completing through the handle must not bring the tween back either: the setter would write
    // through a pointer to a component that no longer exists.
    h.Kill(true);
    EXPECT_EQ(completions, 0);
}

// The target itself stays alive; only the linked owner is destroyed. The five frames would be
// enough to finish the one-second move at 4, so a smaller x shows that the tween was cut short.
TEST_F(TweenTest, LinkedOwnerEndsTheTweenToo) {
    GameObject* owner = GameObject::Create("Owner");
    int completions = 0;
    Tween::MoveX(t(), 4, 1).SetLink(*owner).OnComplete([&] { completions++; });
    Frames(1, kDt);
    Destroy(owner);
    Frames(4, kDt);
    EXPECT_EQ(completions, 0);
    EXPECT_LT(t().position().x, 4.0f);
}

// Each pass lasts one second. At 1.25 s the restarting tween is a quarter into its second run from
// 0, at 1, while the yoyo one is a quarter of the way back from 4, at 3. After both passes they
// rest at 4 and 0, and completion is reported once, not per pass.
TEST_F(TweenTest, LoopsRestartOrYoyoAndThenComplete) {
    GameObject* yoyo = GameObject::Create("Yoyo");
    int completions = 0;
    Tween::MoveX(t(), 4, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Restart);
    Tween::MoveX(yoyo->transform(), 4, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        completions++;
    });
    Frames(5, kDt);  // 1.25 s: into the second pass
    EXPECT_NEAR(t().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(yoyo->transform().position().x, 3.0f, 1e-5f);
    Frames(3, kDt);
    EXPECT_EQ(t().position().x, 4.0f);
    EXPECT_EQ(yoyo->transform().position().x, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);

    TweenHandle endless = Tween::MoveX(t(), 0, 0.5f).SetLoops(-1);
    // Five seconds are ten passes of half a second, and the tween is still active.
    Frames(20, kDt);
    EXPECT_TRUE(endless.IsActive());
    endless.Kill(true);  // endless loops have no end to jump to
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, PauseHoldsTheTweenWhereItIs) {
    TweenHandle h = Tween::MoveX(t(), 4, 1).SetEase(Ease::Linear);
    Frames(1, kDt);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    Frames(4, kDt);
    EXPECT_NEAR(t().position().x, 1.0f, 1e-5f);
    h.Play();
    // Three frames are enough because one was done before the pause; the four paused frames
    // neither advance the tween nor get made up for.
    Frames(3, kDt);
    EXPECT_EQ(t().position().x, 4.0f);
}

TEST_F(TweenTest, CurveEaseAndZeroDuration) {
    // A bump curve returns to the start: the move ends where it began.
    Tween::MoveX(t(), 4, 1).SetEase(AnimationCurve{{0, 0}, {0.5f, 1}, {1, 0}});
    Frames(2, kDt);
    EXPECT_NEAR(t().position().x, 4.0f, 1e-5f);
    Frames(2, kDt);
    // Completion applies the curve's last value and doesn't force the target, so the object ends
    // at 0 and not at 4.
    EXPECT_NEAR(t().position().x, 0.0f, 1e-5f);

    int completions = 0;
    // A duration of 0 has no progress to divide by, yet the tween still takes the normal route:
    // the next frame sets the target and completes it once.
    Tween::MoveX(t(), 7, 0).OnComplete([&] { completions++; });
    Frames(1, kDt);
    EXPECT_EQ(t().position().x, 7.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, FadeColorChangesOnlyAlpha) {
    auto* dial = object->AddComponent<Dial>();
    // The getter has to be called at each step and only the alpha replaced. A colour remembered
    // from the start would write red back to 1 and lose the tint.
    Tween::FadeColor(
        *dial, [dial] { return dial->color; }, [dial](Color c) { dial->color = c; }, 0, 1)
        .SetEase(Ease::Linear);
    Frames(2, kDt);
    dial->color.r = 0.25f;  // a tint applied meanwhile survives
    Frames(2, kDt);
    EXPECT_EQ(dial->color, Color(0.25f, 1, 1, 0));
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTween) {
    int updates = 0;
    // Declared before the tween is made because the callback refers to it. The callback first runs
    // in a later frame, when the assignment has long been done.
    TweenHandle h;
    h = Tween::MoveX(t(), 4, 1).OnUpdate([&] {
        updates++;
        // Kill(true) applies the end value, which triggers this callback again from within itself.
        // The inner call must find the tween already ending, or the two would call each other
        // without end.
        h.Kill(true);
    });
    Frames(3, kDt);
    EXPECT_EQ(t().position().x, 4.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(updates, 2);  // the step's own update, then the one Kill(true) applies
}

// Uses the plain fixture, in which nobody called InstallTweens. The call must not crash: it logs
// an error that names the missing step, and the object stays put while frames go by.
TEST(TweenWithoutSystem, ReturnsAnInactiveHandleAndSaysWhy) {
    test::EngineFixture fixture;
    // Has to exist before the Move call to catch what that call logs.
    LogCapture log;
    GameObject* o = GameObject::Create("Lonely");
    TweenHandle h = Tween::Move(o->transform(), {1, 1, 1}, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(log.ContainsAt(LogLevel::Error, "InstallTweens"));
    fixture.Frames(2);
    EXPECT_EQ(o->transform().position(), Vector3::zero());
}

}  // namespace
