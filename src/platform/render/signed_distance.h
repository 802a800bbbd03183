#pragma once
// Signed distances to simple shapes, negative inside. The UI's sprites are painted from
// these, so every edge is anti-aliased from exact geometry instead of stepped pixels.
#include <span>

#include <glm/vec2.hpp>

namespace platform::render::sdf {

float circle(glm::vec2 p, glm::vec2 centre, float radius);
float roundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 halfSize, float cornerRadius);
// A stroke with round ends from a to b, `halfWidth` either side of the line.
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float halfWidth);
float ring(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth);
// Part of a ring, from angle `from` counter-clockwise to `to` (radians), with round ends.
float arc(glm::vec2 p, glm::vec2 centre, float radius, float halfWidth, float from, float to);
// A closed polygon (either winding); `rounding` grows it with rounded corners.
float polygon(glm::vec2 p, std::span<const glm::vec2> corners, float rounding = 0.0f);
// A five-pointed star with a point straight up.
float star(glm::vec2 p, glm::vec2 centre, float outerRadius, float innerRadius, float rounding);

float unite(float a, float b);
float intersect(float a, float b);
float subtract(float from, float cut);

glm::vec2 rotate(glm::vec2 p, float radians);

}  // namespace platform::render::sdf
