/*
 * Layers shapes onto a square of float pixels. The shape's distance at each pixel centre becomes a
 * coverage, which scales how much paint goes on or comes off. Later layers act on what earlier
 * ones left, so the order of calls matters.
 */
#include "platform/render/sprite_canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/vec3.hpp>

namespace platform::render {

SpriteCanvas::SpriteCanvas(int size)
    : size_(size), pixelSize_(2.0f / float(size)), pixels_(std::size_t(size) * std::size_t(size), glm::vec4(0.0f)) {}

glm::vec2 SpriteCanvas::shapePoint(int x, int y) const {
  // Rows run down while y runs up, hence the flip: at size 128 the centre of pixel (0, 0) is about
  // (-0.992, 0.992).
  return {-1.0f + (float(x) + 0.5f) * pixelSize_, 1.0f - (float(y) + 0.5f) * pixelSize_};
}

// How much of a pixel an edge at `distance` covers: a one-pixel ramp across the edge.
float SpriteCanvas::coverage(float distance) const { return std::clamp(0.5f - distance / pixelSize_, 0.0f, 1.0f); }

void SpriteCanvas::fill(const Shape& shape, glm::vec4 colour) {
  fill(shape, [colour](glm::vec2) { return colour; });
}

void SpriteCanvas::fill(const Shape& shape, const Paint& paint) {
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_; ++x) {
      const glm::vec2 p = shapePoint(x, y);
      const float cover = coverage(shape(p));
      if (cover <= 0.0f) continue;
      const glm::vec4 colour = paint(p);
      const float alpha = colour.a * cover;
      glm::vec4& pixel = pixels_[std::size_t(y) * std::size_t(size_) + std::size_t(x)];
      // Source-over blending in premultiplied form: opaque white at half coverage on a clear pixel
      // stores 0.5 in all four channels.
      pixel = glm::vec4(glm::vec3(colour) * alpha, alpha) + pixel * (1.0f - alpha);
    }
  }
}

void SpriteCanvas::fillSoft(const Shape& shape, glm::vec4 colour, float softness) {
  // The shape is grown by the softness so that fill also reaches the outer half of the blur.
  // Opacity is full at that depth inside the edge, half on the edge and zero at that distance
  // outside; softness must be above zero.
  fill([&shape, softness](glm::vec2 p) { return shape(p) - softness; },
       [&shape, colour, softness](glm::vec2 p) {
         const float t = std::clamp(shape(p) / softness * 0.5f + 0.5f, 0.0f, 1.0f);
         const float falloff = 1.0f - t * t * (3.0f - 2.0f * t);
         return glm::vec4(glm::vec3(colour), colour.a * falloff);
       });
}

void SpriteCanvas::erase(const Shape& shape) {
  for (int y = 0; y < size_; ++y) {
    for (int x = 0; x < size_; ++x) {
      const float cover = coverage(shape(shapePoint(x, y)));
      // Colour and alpha shrink together, which keeps the pixel premultiplied.
      pixels_[std::size_t(y) * std::size_t(size_) + std::size_t(x)] *= 1.0f - cover;
    }
  }
}

std::vector<std::uint8_t> SpriteCanvas::toRgba8() const {
  std::vector<std::uint8_t> rgba;
  rgba.reserve(pixels_.size() * 4);
  for (const glm::vec4& pixel : pixels_) {
    for (int c = 0; c < 4; ++c) rgba.push_back(std::uint8_t(std::lround(std::clamp(pixel[c], 0.0f, 1.0f) * 255.0f)));
  }
  return rgba;
}

}  // namespace platform::render
