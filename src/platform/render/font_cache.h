#pragma once
// Glyphs rasterised by SDL_ttf on first use and kept in one GL texture, so drawn text
// costs nothing but quads once its glyphs have been seen.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/render/ui_types.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::render {

struct GlyphImage {
  glm::vec2 offset{0.0f};  // of its top-left from the pen, measured from the line's top
  glm::vec2 size{0.0f};    // zero for blanks
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{0.0f};
  float advance = 0.0f;
};

class FontCache {
 public:
  explicit FontCache(const UiFonts& fonts);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  bool available(FontWeight weight) const;

  // Null when that weight's font could not be opened.
  const GlyphImage* glyph(FontWeight weight, int pixelSize, char32_t codePoint);
  float kerning(FontWeight weight, int pixelSize, char32_t previous, char32_t next);
  float lineHeight(FontWeight weight, int pixelSize);   // top of one line to the next
  float fontHeight(FontWeight weight, int pixelSize);   // ascent to descent of one line

  unsigned int texture() const { return texture_; }
  int textureSize() const { return kTextureSize; }

  // Called before a full texture is wiped to make room, so quads that still point into it
  // can be drawn first.
  void setBeforeWipe(std::function<void()> beforeWipe) { beforeWipe_ = std::move(beforeWipe); }

 private:
  static constexpr int kTextureSize = 1024;
  static constexpr int kGap = 1;

  TTF_Font* font(FontWeight weight, int pixelSize);
  GlyphImage rasterise(TTF_Font* font, char32_t codePoint);
  bool reserve(int width, int height, glm::ivec2& at);
  void wipe();

  bool startedTtf_ = false;
  std::array<std::string, 2> paths_;
  std::array<bool, 2> available_{};
  std::array<std::map<int, TTF_Font*>, 2> fonts_;
  std::unordered_map<std::uint64_t, GlyphImage> glyphs_;
  std::vector<std::uint8_t> scratch_;
  unsigned int texture_ = 0;
  glm::ivec2 shelf_{0, 0};  // where the next glyph goes on the current shelf
  int shelfHeight_ = 0;
  std::function<void()> beforeWipe_;
};

}  // namespace platform::render
