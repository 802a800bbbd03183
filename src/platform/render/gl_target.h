#pragma once
// Where drawing goes: the drawable of the window whose GL context is current.
#include <glm/vec2.hpp>

#include "platform/render/viewport.h"

namespace platform::render {

// Pixels of the current context's window; (0, 0) when no context is current.
glm::ivec2 currentDrawableSize();

// Sets GL's viewport and scissor to `viewport`, turning our top-down rows into GL's
// bottom-up ones, so clears stay inside it.
void applyViewport(const Viewport& viewport);

}  // namespace platform::render
