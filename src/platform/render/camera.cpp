/*
 * Builds view and projection matrices from a camera's position and rotation, and splits a combined
 * matrix into six planes for testing bounding spheres. The planes lie in the space the matrix maps
 * from, so projection times view tests world-space spheres. Nothing is cached: a changed field
 * shows in the next call.
 */
#include "platform/render/camera.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {

glm::mat4 Camera::viewMatrix() const {
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
  return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix(float viewportAspect) const {
  const float usedAspect = aspect > 0.0f ? aspect : viewportAspect;
  if (orthographic) {
    // A half height of 40 with an aspect of 1.5 spans 60 units to either side.
    const float h = orthographicHalfHeight;
    return glm::ortho(-h * usedAspect, h * usedAspect, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(verticalFovDegrees), usedAspect, nearPlane, farPlane);
}

glm::vec3 Camera::forward() const { return rotation * glm::vec3(0.0f, 0.0f, -1.0f); }

Camera Camera::lookingAt(const glm::vec3& eye, const glm::vec3& target) {
  Camera camera;
  camera.position = eye;
  const glm::vec3 direction = target - eye;
  // A target on top of the eye gives no direction, and normalising a zero vector would put NaNs in
  // the rotation, so the default one stays.
  if (glm::length(direction) > 1e-6f) {
    // Looking straight up or down has no yaw to keep; pick a sideways up vector there.
    const glm::vec3 flat = glm::normalize(direction);
    const glm::vec3 up = std::abs(flat.y) > 0.999f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    camera.rotation = glm::quatLookAt(flat, up);
  }
  return camera;
}

Frustum::Frustum(const glm::mat4& m) {
  // Rows of the view-projection matrix combine into the clip planes (Gribb and Hartmann).
  const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  // With a unit normal, the dot product plus w is a true distance that can be compared with a
  // radius.
  for (glm::vec4& plane : planes_) plane /= glm::length(glm::vec3(plane));
}

bool Frustum::intersectsSphere(const glm::vec3& centre, float radius) const {
  for (const glm::vec4& plane : planes_) {
    if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
  }
  return true;
}

}  // namespace platform::render
