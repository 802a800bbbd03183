/*
 * Opens one window on first use and keeps either it or the reason it failed, which the accessors
 * and the GlTest fixture then read.
 */
#include "gl_session.h"

#include <ostream>

namespace platform::render::testing {
namespace {

struct Session {
  std::string error;
  std::unique_ptr<Window> window;

  Session() {
    WindowSettings settings;
    settings.title = "render tests";
    settings.width = kTestWidth;
    settings.height = kTestHeight;
    settings.offscreen = true;
    window = Window::open(settings, error);
  }
};

Session& session() {
  // Built on the first call; a failed open is remembered, not retried.
  static Session instance;
  return instance;
}

}  // namespace

Window* sharedWindow() { return session().window.get(); }
const std::string& whyNot() { return session().error; }

Pixel pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
  // Rows are packed, four bytes a pixel: at width 320, (2, 1) starts at byte 1288.
  const std::size_t at = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

void PrintTo(const Pixel& p, std::ostream* out) { *out << "rgb(" << p.r << ", " << p.g << ", " << p.b << ")"; }

}  // namespace platform::render::testing
