#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/math/Random.h"

namespace vuvad {
namespace {

// The last state word is what the next draw returns (with x = 0): w ^ (w >> 19) undoes
// the generator's own mixing, so these states make the next draw any wanted 32 bits.
Random::State StateDrawing(std::uint32_t bits) { return {0u, 1u, 0u, bits ^ (bits >> 19)}; }

TEST(Random, SameSeedSameSequence) {
    Random a(1234), b(1234), c(1235);
    std::vector<std::uint32_t> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.NextUInt());
        sb.push_back(b.NextUInt());
        sc.push_back(c.NextUInt());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    // Pinned so that recorded runs keep replaying the same way across builds.
    Random pinned(1);
    EXPECT_EQ(pinned.NextUInt(), 3690984874u);
    EXPECT_EQ(pinned.NextUInt(), 2346916618u);
}

TEST(Random, DefaultInstanceFollowsInitState) {
    Random::InitState(77);
    const int first = Random::Range(0, 1000000);
    const float second = Random::value();
    Random::InitState(77);
    EXPECT_EQ(Random::Range(0, 1000000), first);
    EXPECT_EQ(Random::value(), second);
    const Random::State saved = Random::state();
    const float next = Random::Range(-5.0f, 5.0f);
    Random::state(saved);
    EXPECT_EQ(Random::Range(-5.0f, 5.0f), next);
}

TEST(Random, IntRangeExcludesMax) {
    Random r(5);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.NextInt(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Even the largest draw stays below max.
    r.SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(r.NextInt(0, 10), 9);
    r.SetState(StateDrawing(0xFFFFFFFFu));
    EXPECT_EQ(r.NextInt(INT_MIN, INT_MAX), INT_MAX - 1);
    EXPECT_EQ(r.NextInt(4, 4), 4);
    EXPECT_EQ(r.NextInt(9, 2), 9);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random r;
    r.SetState(StateDrawing(0x007FFFFFu));
    EXPECT_EQ(r.NextFloat(0.1f, 0.7f), 0.7f);
    r.SetState(StateDrawing(0x007FFFFFu));
    EXPECT_EQ(r.NextValue(), 1.0f);
    r.SetState(StateDrawing(0u));
    EXPECT_EQ(r.NextFloat(0.1f, 0.7f), 0.1f);
    r.Reset(9);
    for (int i = 0; i < 2000; ++i) {
        const float v = r.NextFloat(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        const float w = r.NextFloat(3.0f, -3.0f);  // reversed bounds
        ASSERT_GE(w, -3.0f);
        ASSERT_LE(w, 3.0f);
    }
}

TEST(Random, ShapesStayInside) {
    Random r(3);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(r.NextInsideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(r.NextOnUnitSphere().magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(r.NextInsideUnitCircle().sqrMagnitude(), 1.0f);
        const Quaternion q = r.NextRotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace vuvad
