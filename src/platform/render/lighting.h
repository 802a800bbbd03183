#pragma once
// The light of a scene: one sun, a sky/ground ambient, fog that fades into the horizon,
// and the sky gradient behind everything. The defaults are a bright, warm afternoon.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace platform::render {

struct Lighting {
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.45f, -0.8f, -0.4f));  // the way the light travels
  glm::vec3 sunColour{1.0f, 0.94f, 0.82f};
  glm::vec3 ambientSkyColour{0.50f, 0.58f, 0.70f};     // light from above
  glm::vec3 ambientGroundColour{0.42f, 0.38f, 0.34f};  // light bounced up from the ground
  glm::vec3 skyTopColour{0.29f, 0.56f, 0.92f};
  glm::vec3 skyHorizonColour{0.78f, 0.88f, 0.97f};  // fog fades into this too
  float fogStart = 60.0f;  // distance where fog begins, in world units
  float fogEnd = 350.0f;   // distance where everything is horizon colour
};

}  // namespace platform::render
