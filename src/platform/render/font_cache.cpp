/*
 * Opens fonts at the sizes asked for, rasterises glyphs on first use and packs their coverage into
 * one single-channel texture. A miss in glyph() goes through font() to rasterise(), which asks
 * reserve() for room; when the texture is full, reserve() calls wipe(), which empties the glyph
 * map and the shelves together. Image pointers and texture coordinates handed out earlier are
 * therefore stale after a wipe. The constructor, the destructor and glyph() make GL calls, so they
 * need the context current.
 */
#include "platform/render/font_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>

#include <glm/common.hpp>

#include "platform/log/log.h"

namespace platform::render {
namespace {

constexpr int kSmallestSize = 4;
constexpr int kLargestSize = 256;

std::size_t slot(FontWeight weight) { return weight == FontWeight::Bold ? 1 : 0; }

// Each part has its own bits: the code point below bit 32, the size from bit 32 and the weight
// from bit 48. glyph() clamps the size to 256 at most, so it cannot spill into the weight. Bold
// 'A' at 16 pixels is 1 << 48 | 16 << 32 | 65.
std::uint64_t glyphKey(FontWeight weight, int pixelSize, char32_t codePoint) {
  return std::uint64_t(slot(weight)) << 48 | std::uint64_t(pixelSize) << 32 | std::uint64_t(codePoint);
}

}  // namespace

FontCache::FontCache(const UiFonts& fonts) : paths_{fonts.regularPath, fonts.boldPath} {
  // SDL_ttf counts its starts and stops, so each cache starts and stops it once.
  startedTtf_ = TTF_Init() == 0;
  if (!startedTtf_) debugLog(std::string("ui: SDL_ttf did not start (") + TTF_GetError() + "); text will not be drawn");
  for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
    available_[slot(weight)] = startedTtf_;
    // Opening one size up front tests the path; the font stays in fonts_ for later calls at that
    // size.
    if (available_[slot(weight)] && font(weight, 16) == nullptr) {
      available_[slot(weight)] = false;
      debugLog("ui: font '" + paths_[slot(weight)] + "' cannot be opened (" + TTF_GetError() +
               "); text in that weight will not be drawn");
    }
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Glyphs are rasterised at the size they are drawn and placed on whole pixels, so each
  // pixel lands on one texel's centre: nearest gives what linear would, and every UI pixel
  // reads this texture, on a software renderer at a quarter of the cost.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const std::vector<std::uint8_t> blank(std::size_t(kTextureSize) * kTextureSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kTextureSize, kTextureSize, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
}

FontCache::~FontCache() {
  // Fonts must be closed while SDL_ttf is still running, so this comes before TTF_Quit().
  for (auto& sizes : fonts_) {
    for (auto& [size, font] : sizes) TTF_CloseFont(font);
  }
  glDeleteTextures(1, &texture_);
  if (startedTtf_) TTF_Quit();
}

bool FontCache::available(FontWeight weight) const { return available_[slot(weight)]; }

TTF_Font* FontCache::font(FontWeight weight, int pixelSize) {
  // kerning() and the two height methods pass sizes unclamped, so a request for 1000 finds the
  // same map entry as 256.
  pixelSize = std::clamp(pixelSize, kSmallestSize, kLargestSize);
  std::map<int, TTF_Font*>& sizes = fonts_[slot(weight)];
  const auto found = sizes.find(pixelSize);
  if (found != sizes.end()) return found->second;
  TTF_Font* opened = TTF_OpenFont(paths_[slot(weight)].c_str(), pixelSize);
  // A failed open is not stored, so the next call for that size tries the file again.
  if (opened != nullptr) {
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    sizes.emplace(pixelSize, opened);
  }
  return opened;
}

// The returned pointer lasts until the next wipe. The map keeps its elements in place as it grows,
// but a later call that fills the texture clears them all.
const GlyphImage* FontCache::glyph(FontWeight weight, int pixelSize, char32_t codePoint) {
  if (!available(weight)) return nullptr;
  pixelSize = std::clamp(pixelSize, kSmallestSize, kLargestSize);
  const std::uint64_t key = glyphKey(weight, pixelSize, codePoint);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return &found->second;
  TTF_Font* sized = font(weight, pixelSize);
  if (sized == nullptr) return nullptr;
  // Rasterising may wipe the map, so the entry goes in afterwards; inserted earlier, it could be
  // cleared at once.
  const GlyphImage image = rasterise(sized, codePoint);
  return &glyphs_.emplace(key, image).first->second;
}

// Renders one glyph, crops it to its ink and copies its coverage into the texture.
GlyphImage FontCache::rasterise(TTF_Font* font, char32_t codePoint) {
  GlyphImage image;
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, Uint32(codePoint), &minX, &maxX, &minY, &maxY, &advance) != 0) return image;
  image.advance = float(advance);
  SDL_Surface* surface = TTF_RenderGlyph32_Blended(font, Uint32(codePoint), SDL_Color{255, 255, 255, 255});
  if (surface == nullptr) return image;

  const auto alphaAt = [surface](int x, int y) {
    // The blended surface has 32-bit ARGB pixels with coverage in the top byte. Pitch counts
    // bytes, so the row is found on a byte pointer before the cast.
    const auto* row = static_cast<const Uint32*>(static_cast<const void*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch));
    return std::uint8_t(row[x] >> 24);
  };
  // The box starts inside out, so the first inked pixel sets both corners. A glyph without ink,
  // such as a space, leaves inkMax at -1.
  glm::ivec2 inkMin(surface->w, surface->h);
  glm::ivec2 inkMax(-1, -1);
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (alphaAt(x, y) == 0) continue;
      inkMin = glm::min(inkMin, glm::ivec2(x, y));
      inkMax = glm::max(inkMax, glm::ivec2(x, y));
    }
  }
  // Both corners are inclusive: ink in columns 3 to 9 is 7 wide.
  const glm::ivec2 inkSize = inkMax - inkMin + 1;
  glm::ivec2 at;
  // A blank glyph, or one too big for the texture, keeps its advance and a size of zero.
  if (inkMax.x >= 0 && reserve(inkSize.x, inkSize.y, at)) {
    scratch_.resize(std::size_t(inkSize.x) * std::size_t(inkSize.y));
    for (int y = 0; y < inkSize.y; ++y) {
      for (int x = 0; x < inkSize.x; ++x) scratch_[std::size_t(y * inkSize.x + x)] = alphaAt(inkMin.x + x, inkMin.y + y);
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are packed with no padding. At GL's default alignment of 4, a glyph 7 wide would be
    // read as 8 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, at.x, at.y, inkSize.x, inkSize.y, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
    // SDL_ttf puts the pen at x = 0, or further right when the glyph reaches left of it.
    const int penInSurface = std::max(0, -minX);
    // With minX at -2 the pen sits at column 2, so ink starting in column 0 gets an offset of -2.
    image.offset = {float(inkMin.x - penInSurface), float(inkMin.y)};
    image.size = glm::vec2(inkSize);
    image.uvMin = glm::vec2(at) / float(kTextureSize);
    image.uvMax = glm::vec2(at + inkSize) / float(kTextureSize);
  }
  SDL_FreeSurface(surface);
  return image;
}

// Shelf packing: glyphs go left to right in rows as tall as the tallest in them.
bool FontCache::reserve(int width, int height, glm::ivec2& at) {
  if (width + kGap > kTextureSize || height + kGap > kTextureSize) return false;
  // At x = 1010 a glyph 20 wide needs 1031 of the 1024 columns, so it opens a new shelf below the
  // tallest glyph of this one.
  if (shelf_.x + width + kGap > kTextureSize) {
    shelf_ = {0, shelf_.y + shelfHeight_};
    shelfHeight_ = 0;
  }
  if (shelf_.y + height + kGap > kTextureSize) wipe();
  // Read after the possible wipe, which moves the shelf back to the top left corner. The size
  // check at the start ensures the glyph fits there.
  at = shelf_;
  shelf_.x += width + kGap;
  shelfHeight_ = std::max(shelfHeight_, height + kGap);
  return true;
}

void FontCache::wipe() {
  // Must run before anything is copied over the old glyphs, since waiting quads still refer to
  // them.
  if (beforeWipe_) beforeWipe_();
  debugLog("ui: the glyph texture is full; starting it afresh");
  glyphs_.clear();
  shelf_ = {0, 0};
  shelfHeight_ = 0;
}

float FontCache::kerning(FontWeight weight, int pixelSize, char32_t previous, char32_t next) {
  // Asking available() first keeps a weight that failed at the start from trying its file again on
  // each call.
  TTF_Font* sized = available(weight) ? font(weight, pixelSize) : nullptr;
  if (sized == nullptr) return 0.0f;
  return float(TTF_GetFontKerningSizeGlyphs32(sized, Uint32(previous), Uint32(next)));
}

float FontCache::lineHeight(FontWeight weight, int pixelSize) {
  TTF_Font* sized = available(weight) ? font(weight, pixelSize) : nullptr;
  return sized != nullptr ? float(TTF_FontLineSkip(sized)) : 0.0f;
}

float FontCache::fontHeight(FontWeight weight, int pixelSize) {
  TTF_Font* sized = available(weight) ? font(weight, pixelSize) : nullptr;
  return sized != nullptr ? float(TTF_FontHeight(sized)) : 0.0f;
}

}  // namespace platform::render
