#pragma once
// The game's UI sprites, each painted in code by name. Symbols are white so the UI tints
// them; the rewards (star, star_empty, coin, trophy) and the traffic cone carry their own
// colours and are drawn with a white tint.
#include <span>
#include <string_view>

#include "platform/render/sprite_canvas.h"

namespace platform::render {

struct SpriteRecipe {
  std::string_view name;
  void (*paint)(SpriteCanvas& canvas);
  // For panels and buttons: how far in from each edge (in shape units, 0..1) the corners
  // reach; drawing keeps those corners unstretched. 0 scales the whole sprite.
  float sliceInset = 0.0f;
};

// Sorted by name.
std::span<const SpriteRecipe> spriteRecipes();

}  // namespace platform::render
