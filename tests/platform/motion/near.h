/*
 * Compares positions by distance and rotations by angle, returning a gtest AssertionResult so that
 * EXPECT_TRUE prints both values on failure.
 */
#pragma once
// Pose comparisons for motion tests, with the values shown when they fail.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/types.h"

namespace motion_testing {

inline testing::AssertionResult near(const platform::Vec3& actual, const platform::Vec3& expected,
                                     float tolerance = 1e-3f) {
  // A NaN coordinate makes this comparison false and so counts as a failure.
  if (glm::length(actual - expected) <= tolerance) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not ("
                                     << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Rotations compared by the angle between them, so 0 and 360 degrees agree.
inline testing::AssertionResult facesLike(const platform::Quat& actual, const platform::Vec3& expectedDegrees,
                                          float toleranceDegrees = 0.05f) {
  const platform::Quat expected = platform::quatFromEulerDegrees(expectedDegrees);
  // A quaternion and its negative are the same rotation, hence fabs. Rounding can lift the dot
  // product above 1, where acos gives NaN, hence fmin.
  const float cosHalf = std::fmin(1.f, std::fabs(glm::dot(glm::normalize(actual), expected)));
  // The dot product is the cosine of half the angle: 0.7071 gives 45, doubled to 90 degrees.
  const float degreesApart = glm::degrees(2.f * std::acos(cosHalf));
  // One float step below 1 already reads as about 0.04 degrees, so a much tighter tolerance would
  // fail on rounding.
  if (degreesApart <= toleranceDegrees) return testing::AssertionSuccess();
  const platform::Vec3 e = platform::eulerDegreesFromQuat(actual);
  return testing::AssertionFailure() << "Euler (" << e.x << ", " << e.y << ", " << e.z << ") is "
                                     << degreesApart << " degrees from (" << expectedDegrees.x << ", "
                                     << expectedDegrees.y << ", " << expectedDegrees.z << ")";
}

}  // namespace motion_testing
