#pragma once
// A square canvas that sprites are painted on at start-up, layer by layer, from signed
// distance functions. Shape coordinates run from -1 to 1 on both axes with +y up, so a
// sprite's code reads like geometry, whatever the pixel size.
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace platform::render {

class SpriteCanvas {
 public:
  using Shape = std::function<float(glm::vec2)>;       // signed distance, negative inside
  using Paint = std::function<glm::vec4(glm::vec2)>;  // straight-alpha colour at a point

  explicit SpriteCanvas(int size);

  // Lays `colour` over what is there, inside `shape`.
  void fill(const Shape& shape, glm::vec4 colour);
  void fill(const Shape& shape, const Paint& paint);
  // A blurred copy of `shape`, as for drop shadows; `softness` is in shape units.
  void fillSoft(const Shape& shape, glm::vec4 colour, float softness);
  // Clears everything inside `shape` back to transparent.
  void erase(const Shape& shape);

  int size() const { return size_; }
  // Premultiplied RGBA8, rows from the top.
  std::vector<std::uint8_t> toRgba8() const;

 private:
  glm::vec2 shapePoint(int x, int y) const;
  float coverage(float distance) const;

  int size_;
  float pixelSize_;               // one pixel in shape units
  std::vector<glm::vec4> pixels_;  // premultiplied
};

}  // namespace platform::render
