/*
 * Paints each recipe on a canvas of its own and copies the result into a grid cell of one shared
 * image, recording where it landed. The frames end up sorted by name, which the binary search in
 * find depends on.
 */
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cstring>

#include "platform/render/sprite_icons.h"

namespace platform::render {
namespace {

constexpr int kColumns = 8;
// Transparent space around each sprite, so smaller mip levels do not bleed neighbours in.
constexpr int kPadding = 8;

}  // namespace

SpriteAtlas::SpriteAtlas(int spritePixels) {
  const std::span<const SpriteRecipe> recipes = spriteRecipes();
  // With 128-pixel sprites a cell is 144 wide; 31 recipes round up to 4 rows, so the image is 1152
  // by 576.
  const int cell = spritePixels + 2 * kPadding;
  const int rows = (int(recipes.size()) + kColumns - 1) / kColumns;
  width_ = kColumns * cell;
  height_ = rows * cell;
  // Zero is transparent, so the padding and any unused cells stay empty.
  pixels_.assign(std::size_t(width_) * std::size_t(height_) * 4, 0);

  for (std::size_t i = 0; i < recipes.size(); ++i) {
    SpriteCanvas canvas(spritePixels);
    recipes[i].paint(canvas);
    const std::vector<std::uint8_t> sprite = canvas.toRgba8();
    const int left = int(i % kColumns) * cell + kPadding;
    const int top = int(i / kColumns) * cell + kPadding;
    const std::size_t rowBytes = std::size_t(spritePixels) * 4;
    for (int y = 0; y < spritePixels; ++y) {
      std::memcpy(&pixels_[(std::size_t(top + y) * std::size_t(width_) + std::size_t(left)) * 4],
                  &sprite[std::size_t(y) * rowBytes], rowBytes);
    }
    SpriteFrame frame;
    frame.name = std::string(recipes[i].name);
    // The rectangle spans the sprite alone, without its padding.
    frame.uvMin = {float(left) / float(width_), float(top) / float(height_)};
    frame.uvMax = {float(left + spritePixels) / float(width_), float(top + spritePixels) / float(height_)};
    frame.pixelSize = spritePixels;
    frame.sliceInset = recipes[i].sliceInset / 2.0f;  // shape units span 2
    frames_.push_back(std::move(frame));
  }
  // Recipes may be listed in any order, because they are put in order here.
  std::sort(frames_.begin(), frames_.end(), [](const SpriteFrame& a, const SpriteFrame& b) { return a.name < b.name; });
}

const SpriteFrame* SpriteAtlas::find(std::string_view name) const {
  const auto at = std::lower_bound(frames_.begin(), frames_.end(), name,
                                   [](const SpriteFrame& frame, std::string_view key) { return frame.name < key; });
  // lower_bound stops at the first name not less than the key, which may be a different sprite,
  // hence the equality test.
  return at != frames_.end() && at->name == name ? &*at : nullptr;
}

}  // namespace platform::render
