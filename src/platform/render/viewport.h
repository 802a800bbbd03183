#pragma once
// A rectangle of the window in pixels, measured from the window's top-left corner, as the
// UI measures everything. The 3D pass converts it to GL's bottom-up rows itself.

namespace platform::render {

struct Viewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  float aspect() const { return height > 0 ? float(width) / float(height) : 1.0f; }
};

}  // namespace platform::render
