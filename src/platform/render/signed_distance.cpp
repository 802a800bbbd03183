/*
 * Measures how far a point lies from the edge of a 2D shape. Strokes and polygons take the
 * distance to a centre line or outline and subtract a half width or rounding, which grows the
 * shape and rounds its ends or corners. The combining functions take such distances and return
 * another, so shapes can be nested.
 */
#include "platform/render/signed_distance.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform::render::sdf {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Angle of `angle` past `from`, counter-clockwise, in [0, 2 pi).
float sweepFrom(float from, float angle) {
  float sweep = std::fmod(angle - from, kTwoPi);
  return sweep < 0.0f ? sweep + kTwoPi : sweep;
}

}  // namespace

float circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float roundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius) {
  // q is the offset from an inner box, smaller by the corner radius on each side. Outside that box
  // the length term counts; inside, the min term gives a negative depth.
  const glm::vec2 q = glm::abs(p - centre) - halfSize + cornerRadius;
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - cornerRadius;
}

float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth) {
  const glm::vec2 along = b - a;
  // Clamping keeps the nearest point between a and b, which makes the ends round. The two must
  // differ, as their squared distance is the divisor.
  const float t = std::clamp(glm::dot(p - a, along) / glm::dot(along, along), 0.0f, 1.0f);
  return glm::length(p - a - along * t) - halfWidth;
}

float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth) {
  return std::abs(glm::length(p - centre) - radius) - halfWidth;
}

float arc(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth, float from, float to) {
  const glm::vec2 d = p - centre;
  const float span = sweepFrom(from, to);
  // Within the sweep the ring's distance holds; elsewhere the nearer end decides. From 85 to 25
  // degrees the span is 300, so a point at 0 degrees, 275 past the start, is on the arc.
  if (sweepFrom(from, std::atan2(d.y, d.x)) <= span) return ring(p, centre, radius, halfWidth);
  const glm::vec2 start = centre + radius * glm::vec2(std::cos(from), std::sin(from));
  const glm::vec2 end = centre + radius * glm::vec2(std::cos(to), std::sin(to));
  return std::min(glm::length(p - start), glm::length(p - end)) - halfWidth;
}

float polygon(glm::vec2 p, std::span<const glm::vec2> corners, float rounding) {
  float nearest = 1e9f;
  bool inside = false;
  // j trails i and starts at the last corner, so the closing edge is included.
  for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
    const glm::vec2 a = corners[j];
    const glm::vec2 b = corners[i];
    const glm::vec2 edge = b - a;
    const float t = std::clamp(glm::dot(p - a, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    nearest = std::min(nearest, glm::length(p - a - edge * t));
    // Even-odd rule: count edges crossed by a ray going right from p.
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * edge.x) inside = !inside;
  }
  return (inside ? -nearest : nearest) - rounding;
}

float star(glm::vec2 p, glm::vec2 centre, float outerRadius, float innerRadius, float rounding) {
  std::array<glm::vec2, 10> corners;
  for (int i = 0; i < 10; ++i) {
    // The quarter turn puts corner 0, an outer one, at the top; the rest follow every 36 degrees.
    const float angle = kTwoPi * float(i) / 10.0f + kTwoPi / 4.0f;
    const float radius = i % 2 == 0 ? outerRadius : innerRadius;
    corners[std::size_t(i)] = centre + radius * glm::vec2(std::cos(angle), std::sin(angle));
  }
  return polygon(p, corners, rounding);
}

float unite(float a, float b) { return std::min(a, b); }
float intersect(float a, float b) { return std::max(a, b); }
// Negating a distance swaps inside and outside.
float subtract(float from, float cut) { return std::max(from, -cut); }

glm::vec2 rotate(glm::vec2 p, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return {c * p.x - s * p.y, s * p.x + c * p.y};
}

}  // namespace platform::render::sdf
