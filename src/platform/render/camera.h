#pragma once
// A camera as a position and a rotation. Like GL, GLM and the scene's transforms, it looks
// along its own -Z with +Y up: the identity rotation looks down the world's -Z axis.
// Perspective by default; orthographic for a top-down map.
#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace platform::render {

struct Camera {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float verticalFovDegrees = 60.0f;
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;
  float aspect = 0.0f;  // width / height; 0 takes the viewport's
  bool orthographic = false;
  float orthographicHalfHeight = 40.0f;  // world units from the centre to the top edge

  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix(float viewportAspect) const;
  glm::vec3 forward() const;

  // A camera at `eye` turned to look at `target` (with world +Y up).
  static Camera lookingAt(const glm::vec3& eye, const glm::vec3& target);
};

// The six planes of a view volume, each facing inwards; for culling by bounding sphere.
class Frustum {
 public:
  explicit Frustum(const glm::mat4& viewProjection);
  bool intersectsSphere(const glm::vec3& centre, float radius) const;

 private:
  std::array<glm::vec4, 6> planes_;
};

}  // namespace platform::render
