#include "platform/render/gl_target.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform::render {

glm::ivec2 currentDrawableSize() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) return {0, 0};
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window, &size.x, &size.y);
  return size;
}

void applyViewport(const Viewport& viewport) {
  const int glY = currentDrawableSize().y - (viewport.y + viewport.height);
  glViewport(viewport.x, glY, viewport.width, viewport.height);
  glScissor(viewport.x, glY, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
}

}  // namespace platform::render
