/*
 * Converts between Euler angles in degrees and quaternions, with both directions agreeing on the
 * order yaw, pitch, roll.
 */
#include "platform/core/types.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

Quat quatFromEulerDegrees(const Vec3& degrees) {
  const Vec3 r = glm::radians(degrees);
  const Quat yaw = glm::angleAxis(r.y, Vec3(0, 1, 0));
  const Quat pitch = glm::angleAxis(r.x, Vec3(1, 0, 0));
  const Quat roll = glm::angleAxis(r.z, Vec3(0, 0, 1));
  return glm::normalize(yaw * pitch * roll);
}

Vec3 eulerDegreesFromQuat(const Quat& q) {
  // Inverse of yaw * pitch * roll (YXZ order).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // m[col][row]
  const float sinPitch = -m[2][1];
  float pitch, yaw, roll;
  // Beyond about 89.2 degrees of pitch, yaw and roll turn about nearly the same axis and can't be
  // told apart. The other branch snaps pitch to 90 or -90, gives the whole turn to yaw and leaves
  // roll at 0.
  if (std::abs(sinPitch) < 0.9999f) {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(m[2][0], m[2][2]);
    roll = std::atan2(m[0][1], m[1][1]);
  } else {
    pitch = sinPitch > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
    yaw = std::atan2(-m[0][2], m[0][0]);
    roll = 0.f;
  }
  Vec3 degrees = glm::degrees(Vec3(pitch, yaw, roll));
  // Print angles in 0..360 as players and scene authors expect, and keep -0 out.
  for (int i = 0; i < 3; ++i) {
    // So -90 becomes 270, while -0.0003 and 359.9998 both become 0.
    if (degrees[i] < -0.0005f) degrees[i] += 360.f;
    if (std::abs(degrees[i]) < 0.0005f || std::abs(degrees[i] - 360.f) < 0.0005f) degrees[i] = 0.f;
  }
  return degrees;
}

}  // namespace platform
