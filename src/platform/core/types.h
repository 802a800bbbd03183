#pragma once
// Small value types shared by every service and by the game's behaviours.
//
// Space: right-handed, y up, an object's forward is -z and its right is +x (the usual GL
// convention). Euler angles are degrees, applied yaw (y), then pitch (x), then roll (z).
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

using Vec3 = glm::vec3;
using Quat = glm::quat;
using Color = glm::vec4;  // r g b a, 0..1

// A picture by name; the renderer's sprite atlas draws it.
struct Sprite {
  std::string name;
  bool operator==(const Sprite&) const = default;
};

// A sound by name; the audio backend synthesises it.
struct SoundClip {
  std::string name;
  bool operator==(const SoundClip&) const = default;
};

Quat quatFromEulerDegrees(const Vec3& degrees);
Vec3 eulerDegreesFromQuat(const Quat& rotation);

}  // namespace platform
