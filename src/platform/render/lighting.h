#pragma once
// The light of a scene: one sun, a sky/ground ambient, fog that fades into the horizon,
// and the sky gradient behind everything. The defaults are a bright, warm afternoon.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace platform::render {

struct Lighting {
  glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.45f, -0.8f, -0.4f));  // the way the light travels
  // Light added on a face turned to the sun; warm, so shade reads cool beside it.
  glm::vec3 sunColour{0.52f, 0.47f, 0.38f};
  // Light everywhere, from the sky above and bounced up from the ground below. Sun plus
  // sky ambient is about 1, so a colour on a sunlit roof shows as given.
  glm::vec3 ambientSkyColour{0.60f, 0.64f, 0.72f};
  glm::vec3 ambientGroundColour{0.56f, 0.54f, 0.50f};
  glm::vec3 skyTopColour{0.29f, 0.56f, 0.92f};
  glm::vec3 skyHorizonColour{0.78f, 0.88f, 0.97f};  // fog fades into this too
  float fogStart = 60.0f;  // distance where fog begins, in world units
  float fogEnd = 350.0f;   // distance where everything is horizon colour
};

}  // namespace platform::render
