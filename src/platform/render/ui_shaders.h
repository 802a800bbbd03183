#pragma once
// GLSL bodies of the 2D pass, without their #version line (see shader_dialect.h). Three
// programs share one vertex layout: rounded rectangles (from their signed distance),
// sprites and glyphs; each run of quads of one look in drawing order is one draw call.
#include <string_view>

namespace platform::render::ui_shaders {

extern const std::string_view kVertex;
extern const std::string_view kRectFragment;
extern const std::string_view kSpriteFragment;
extern const std::string_view kGlyphFragment;

constexpr unsigned kPositionSlot = 0;
constexpr unsigned kLocalSlot = 1;   // rect: pixels from its centre; sprite, glyph: texture coordinate
constexpr unsigned kShapeSlot = 2;   // rect: half width, half height, corner radius, border width
constexpr unsigned kFillSlot = 3;    // fill colour or tint
constexpr unsigned kBorderSlot = 4;

// Which program draws a quad, and its index into UiDraw's programs.
constexpr float kRectMode = 0.0f;
constexpr float kSpriteMode = 1.0f;
constexpr float kGlyphMode = 2.0f;

}  // namespace platform::render::ui_shaders
