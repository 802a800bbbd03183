#pragma once
// The vocabulary of the 2D pass: rectangles in window pixels (top-left origin, y down),
// text anchors and font weights.
#include <string>

#include <glm/vec2.hpp>

namespace platform::render {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  glm::vec2 centre() const { return {x + width / 2.0f, y + height / 2.0f}; }
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// Which point of the text's box the given position is: TopLeft puts the text's top-left
// corner there, Center its middle, and so on.
enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

enum class FontWeight { Regular, Bold };

struct UiFonts {
  std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

// The box a text of `size` (from measureText) covers when anchored at `position`.
Rect alignedRect(glm::vec2 position, glm::vec2 size, TextAlign align);

}  // namespace platform::render
