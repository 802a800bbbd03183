/*
 * Sets GL's viewport from top-down window coordinates and manages an offscreen framebuffer that is
 * later stretched onto the window. The height of the bound target is shared state: bind() sets it
 * and present() resets it, so that applyViewport() flips rows against the right surface. The order
 * for a frame is bind(), applyViewport() and the draws, then present().
 */
#include "platform/render/gl_target.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace platform::render {
namespace {

int boundTargetHeight = 0;  // 0: the window's drawable

}  // namespace

glm::ivec2 currentDrawableSize() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  if (window == nullptr) return {0, 0};
  glm::ivec2 size(0);
  SDL_GL_GetDrawableSize(window, &size.x, &size.y);
  return size;
}

void applyViewport(const Viewport& viewport) {
  const int height = boundTargetHeight > 0 ? boundTargetHeight : currentDrawableSize().y;
  // In a surface 720 high, a viewport at y = 10 and 100 high has its lower edge at row 610 from
  // the bottom.
  const int glY = height - (viewport.y + viewport.height);
  glViewport(viewport.x, glY, viewport.width, viewport.height);
  glScissor(viewport.x, glY, viewport.width, viewport.height);
  glEnable(GL_SCISSOR_TEST);
}

ScaledTarget::~ScaledTarget() { release(); }

void ScaledTarget::release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_ != 0) glDeleteRenderbuffers(1, &colour_);
  if (depth_ != 0) glDeleteRenderbuffers(1, &depth_);
  // Zeroed names make a second release() do nothing, and the cleared size makes the next bind()
  // build the target anew.
  framebuffer_ = colour_ = depth_ = 0;
  size_ = glm::ivec2(0);
}

bool ScaledTarget::bind(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0) return false;
  if (size != size_) {
    release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      release();
      return false;
    }
    // Recorded only once the framebuffer is complete, so a refused size is tried afresh by the
    // next bind().
    size_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  boundTargetHeight = size_.y;
  return true;
}

void ScaledTarget::present(const Viewport& destination) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  boundTargetHeight = 0;
  glDisable(GL_SCISSOR_TEST);  // a blit is clipped by the scissor too
  const int windowHeight = currentDrawableSize().y;
  const int bottom = windowHeight - (destination.y + destination.height);
  // Only colour is copied; GL does not allow linear filtering when depth is blitted.
  glBlitFramebuffer(0, 0, size_.x, size_.y, destination.x, bottom, destination.x + destination.width,
                    bottom + destination.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace platform::render
