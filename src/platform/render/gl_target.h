#pragma once
// Where drawing goes: the drawable of the window whose GL context is current, or an
// offscreen target that the 3D scene draws into at a lower resolution.
#include <glm/vec2.hpp>

#include "platform/render/viewport.h"

namespace platform::render {

// Pixels of the current context's window; (0, 0) when no context is current.
glm::ivec2 currentDrawableSize();

// Sets GL's viewport and scissor to `viewport`, turning our top-down rows into GL's
// bottom-up ones (of the bound ScaledTarget, else of the window), so clears stay inside it.
void applyViewport(const Viewport& viewport);

// The internal render scale: the main 3D pass draws into this colour and depth target,
// smaller than its place on the window, and a filtered stretch shows it there. On a
// software renderer the pixels shaded are most of a frame's cost.
class ScaledTarget {
 public:
  ScaledTarget() = default;
  ~ScaledTarget();
  ScaledTarget(const ScaledTarget&) = delete;
  ScaledTarget& operator=(const ScaledTarget&) = delete;

  // Draws go to a target of `size` pixels (made or resized as needed) until present().
  // False, drawing to the window as before, when the driver refuses the target.
  bool bind(glm::ivec2 size);
  // Stretches what was drawn onto `destination` of the window and draws to the window again.
  void present(const Viewport& destination);

 private:
  void release();

  unsigned int framebuffer_ = 0;
  unsigned int colour_ = 0;
  unsigned int depth_ = 0;
  glm::ivec2 size_{0};
};

}  // namespace platform::render
