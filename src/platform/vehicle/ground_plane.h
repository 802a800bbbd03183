#pragma once
// The drivers steer on the ground plane: heights play no part in where a car points.
#include <glm/geometric.hpp>

#include "platform/core/core.h"

namespace platform::ground {

inline Vec3 flat(Vec3 v) {
  v.y = 0.f;
  return v;
}

// The unit direction of `v` on the ground, or `fallback` where `v` points straight up or down.
inline Vec3 direction(const Vec3& v, const Vec3& fallback) {
  const Vec3 f = flat(v);
  const float length = glm::length(f);
  return length > 1e-4f ? f / length : fallback;
}

}  // namespace platform::ground
