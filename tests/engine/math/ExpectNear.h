/*
 * Compares two vectors component by component within a tolerance, so a failure shows which axis is
 * off.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/math/Vector3.h"

namespace vuvad::mathtest {

inline void ExpectNear(Vector3 actual, Vector3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

}  // namespace vuvad::mathtest
