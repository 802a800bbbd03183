#pragma once
// Every UI sprite, painted once at start-up into one RGBA image, so the whole UI draws
// from one texture. Pure CPU work; the UI uploads the pixels.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

namespace platform::render {

struct SpriteFrame {
  std::string name;
  glm::vec2 uvMin{0.0f};  // top-left corner in the atlas, 0..1
  glm::vec2 uvMax{0.0f};
  int pixelSize = 0;       // the sprite is square
  float sliceInset = 0.0f;  // 0..0.5 of the sprite per edge kept unstretched; 0 for none
};

class SpriteAtlas {
 public:
  // `spritePixels` is each sprite's square size in the atlas.
  explicit SpriteAtlas(int spritePixels = 128);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& premultipliedRgba() const { return pixels_; }

  const SpriteFrame* find(std::string_view name) const;
  const std::vector<SpriteFrame>& frames() const { return frames_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::vector<SpriteFrame> frames_;  // sorted by name
};

}  // namespace platform::render
