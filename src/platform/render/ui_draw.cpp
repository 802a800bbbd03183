/*
 * Collects rectangles, sprites and text as quads in one vertex list and paints them with OpenGL in
 * the order they were queued. begin() sets the target and empties the queue, the draw calls append
 * four vertices per quad, and end() flushes. A flush uploads the queue, then switches shader
 * program wherever the look changes. It can also happen between begin() and end(), when the font
 * cache is about to wipe its glyph texture, so the counters add up over the flushes of a frame.
 * Drawing, measuring and flushing share one State, whose target must be set before a rectangle can
 * be tested for covering it.
 */
#include "platform/render/ui_draw.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/font_cache.h"
#include "platform/render/gl_target.h"
#include "platform/render/shader_program.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/ui_shaders.h"
#include "platform/render/utf8.h"

namespace platform::render {
namespace {

using namespace ui_shaders;

// What local holds depends on the mode: the pixel offset from the centre for a rectangle, a
// texture coordinate for a sprite or glyph. Only the rectangle shader reads shape (half width,
// half height, corner radius, border width) and border.
struct UiVertex {
  glm::vec2 position;
  glm::vec2 local;
  glm::vec4 shape;
  std::array<std::uint8_t, 4> fill;
  std::array<std::uint8_t, 4> border;
  float mode;  // read here only, to split the draws by program
};

constexpr int kSpritePixels = 128;
constexpr float kPi = 3.14159265358979f;

// Clamps before scaling, so an out-of-range channel cannot wrap around in the byte: 0.5 gives 128,
// 1.7 gives 255 and -0.2 gives 0.
std::array<std::uint8_t, 4> packColour(const glm::vec4& colour) {
  std::array<std::uint8_t, 4> packed{};
  for (int c = 0; c < 4; ++c) packed[std::size_t(c)] = std::uint8_t(std::lround(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f));
  return packed;
}

// Turns points about a centre; clockwise on screen for positive angles, as y runs down.
struct Turn {
  glm::vec2 centre;
  float cosine = 1.0f;
  float sine = 0.0f;

  Turn(glm::vec2 around, float degrees)
      : centre(around), cosine(std::cos(degrees * kPi / 180.0f)), sine(std::sin(degrees * kPi / 180.0f)) {}
  glm::vec2 operator()(glm::vec2 p) const {
    const glm::vec2 d = p - centre;
    // With y running down, a 90 degree turn takes the offset (1, 0) to (0, 1), from right of the
    // centre to below it.
    return centre + glm::vec2(d.x * cosine - d.y * sine, d.x * sine + d.y * cosine);
  }
};

unsigned int uploadAtlas(const SpriteAtlas& atlas) {
  unsigned int texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.width(), atlas.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               atlas.premultipliedRgba().data());
  // The mip levels serve sprites drawn smaller than they were painted. Averaging premultiplied
  // texels keeps the colour of transparent ones from bleeding into the edges.
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

// Owns the GL objects, the font cache and the queue. It is created on the heap and never moved,
// because the wipe callback set in build() holds its address.
struct UiDraw::State {
  std::array<ShaderProgram, 3> programs;  // by mode: rect, sprite, glyph
  SpriteAtlas atlas{kSpritePixels};
  FontCache fonts;
  unsigned int spriteTexture = 0;
  unsigned int vertexArray = 0;
  unsigned int vertexBuffer = 0;
  unsigned int indexBuffer = 0;
  std::size_t vertexCapacity = 0;  // bytes
  std::size_t quadCapacity = 0;    // quads the index buffer covers

  Viewport target;
  std::optional<std::array<std::uint8_t, 4>> cover;  // the colour the target clears to first
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::set<std::string, std::less<>> reportedNames;
  // Counts since begin(), not since the last flush. The clear made for a cover is not counted.
  int drawCalls = 0;
  int quads = 0;

  explicit State(const UiFonts& paths) : fonts(paths) {}
  ~State();
  bool build(ShaderDialect dialect, std::string& error);
  void createBuffers();
  void quad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& local, const glm::vec4& shape,
            const glm::vec4& fill, const glm::vec4& border, float mode);
  void texturedQuad(glm::vec2 topLeft, glm::vec2 bottomRight, glm::vec2 uvMin, glm::vec2 uvMax, const Turn& turn,
                    const glm::vec4& tint, float mode);
  void slicedSprite(const SpriteFrame& frame, const Rect& rect, const Turn& turn, const glm::vec4& tint);
  float lineWidth(std::string_view line, int pixelSize, FontWeight weight);
  void flush();
};

// GL ignores the name 0 in these calls, so a State whose build() stopped at a shader can be
// destroyed as well.
UiDraw::State::~State() {
  glDeleteTextures(1, &spriteTexture);
  glDeleteBuffers(1, &vertexBuffer);
  glDeleteBuffers(1, &indexBuffer);
  glDeleteVertexArrays(1, &vertexArray);
}

// Shaders come first, so a failure returns before any texture or buffer exists. A sampler uniform
// is written to the program in use, hence use() before each; units 0 and 1 must match the ones
// flush() binds the sprite and glyph textures to.
bool UiDraw::State::build(ShaderDialect dialect, std::string& error) {
  if (!programs[0].build("ui rectangles", dialect, kVertex, kRectFragment, error)) return false;
  if (!programs[1].build("ui sprites", dialect, kVertex, kSpriteFragment, error)) return false;
  if (!programs[2].build("ui glyphs", dialect, kVertex, kGlyphFragment, error)) return false;
  programs[1].use();
  glUniform1i(programs[1].uniform("uSprites"), 0);
  programs[2].use();
  glUniform1i(programs[2].uniform("uGlyphs"), 1);
  spriteTexture = uploadAtlas(atlas);
  createBuffers();
  // A full glyph texture is wiped to make room; what is queued still points into it.
  fonts.setBeforeWipe([this] { flush(); });
  return true;
}

void UiDraw::State::createBuffers() {
  glGenVertexArrays(1, &vertexArray);
  glGenBuffers(1, &vertexBuffer);
  glGenBuffers(1, &indexBuffer);
  glBindVertexArray(vertexArray);
  // Each attribute pointer below records the buffer bound here, so this bind has to come before
  // them.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  const auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(kPositionSlot);
  glVertexAttribPointer(kPositionSlot, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(kLocalSlot);
  glVertexAttribPointer(kLocalSlot, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, local)));
  glEnableVertexAttribArray(kShapeSlot);
  glVertexAttribPointer(kShapeSlot, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, shape)));
  glEnableVertexAttribArray(kFillSlot);
  // GL_TRUE normalises the bytes, so the shader sees 0..255 as 0..1.
  glVertexAttribPointer(kFillSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, fill)));
  glEnableVertexAttribArray(kBorderSlot);
  glVertexAttribPointer(kBorderSlot, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, border)));
  // The index buffer binding belongs to the vertex array, so it is made while that array is still
  // bound and returns with it in flush().
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
  glBindVertexArray(0);
}

// Corners run top left, top right, bottom right, bottom left, before any turn; the index pattern
// in flush() relies on four vertices per quad in that order. All four get the same mode, so
// flush() need only look at the first.
void UiDraw::State::quad(const std::array<glm::vec2, 4>& corners, const std::array<glm::vec2, 4>& local,
                         const glm::vec4& shape, const glm::vec4& fill, const glm::vec4& border, float mode) {
  const auto packedFill = packColour(fill);
  const auto packedBorder = packColour(border);
  for (std::size_t i = 0; i < 4; ++i) vertices.push_back({corners[i], local[i], shape, packedFill, packedBorder, mode});
}

// Only the positions are turned. The texture coordinates stay with their corners, so the image
// turns along with the quad.
void UiDraw::State::texturedQuad(glm::vec2 topLeft, glm::vec2 bottomRight, glm::vec2 uvMin, glm::vec2 uvMax,
                                 const Turn& turn, const glm::vec4& tint, float mode) {
  quad({turn(topLeft), turn({bottomRight.x, topLeft.y}), turn(bottomRight), turn({topLeft.x, bottomRight.y})},
       {uvMin, glm::vec2(uvMax.x, uvMin.y), uvMax, glm::vec2(uvMin.x, uvMax.y)}, glm::vec4(0.0f), tint, glm::vec4(0.0f),
       mode);
}

// Nine pieces: the corners keep their drawn size (shrunk only for small rectangles), the
// edges stretch along one axis and the middle along both.
void UiDraw::State::slicedSprite(const SpriteFrame& frame, const Rect& rect, const Turn& turn, const glm::vec4& tint) {
  // With a 128 pixel frame and an inset of 0.25, a 400 by 64 rectangle gives a scale of 0.5 and
  // corners of 16 pixels; at 400 by 260 the scale stops at 1 and they are 32. The half-size limits
  // below keep opposite corners from overlapping.
  const float scale = std::min(1.0f, std::min(rect.width, rect.height) / float(frame.pixelSize));
  const float corner = std::min({frame.sliceInset * float(frame.pixelSize) * scale, rect.width / 2, rect.height / 2});
  // Taken from the unscaled inset, so a shrunk corner still shows the whole corner artwork.
  const glm::vec2 uvInset = (frame.uvMax - frame.uvMin) * frame.sliceInset;
  const std::array<float, 4> xs = {rect.x, rect.x + corner, rect.x + rect.width - corner, rect.x + rect.width};
  const std::array<float, 4> ys = {rect.y, rect.y + corner, rect.y + rect.height - corner, rect.y + rect.height};
  const std::array<float, 4> us = {frame.uvMin.x, frame.uvMin.x + uvInset.x, frame.uvMax.x - uvInset.x, frame.uvMax.x};
  const std::array<float, 4> vs = {frame.uvMin.y, frame.uvMin.y + uvInset.y, frame.uvMax.y - uvInset.y, frame.uvMax.y};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      texturedQuad({xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}, {us[column], vs[row]},
                   {us[column + 1], vs[row + 1]}, turn, tint, kSpriteMode);
    }
  }
}

// Adds up advances and kerning just as drawText() moves its pen, and the two must stay in step or
// aligned text shifts. A glyph that cannot be had makes the whole line count as 0 wide. Looking up
// a glyph may fill the texture and so trigger a flush, even while only measuring.
float UiDraw::State::lineWidth(std::string_view line, int pixelSize, FontWeight weight) {
  float width = 0.0f;
  char32_t previous = 0;
  for (std::size_t at = 0; at < line.size();) {
    // Moves `at` past the character read; nothing else advances the loop.
    const char32_t codePoint = nextCodePoint(line, at);
    const GlyphImage* glyph = fonts.glyph(weight, pixelSize, codePoint);
    if (glyph == nullptr) return 0.0f;
    if (previous != 0) width += fonts.kerning(weight, pixelSize, previous, codePoint);
    width += glyph->advance;
    previous = codePoint;
  }
  return width;
}

void UiDraw::State::flush() {
  // A cover with no quads after it still has to be cleared, so an empty queue alone is no reason
  // to leave.
  if (vertices.empty() && !cover) return;
  if (target.width <= 0 || target.height <= 0) {  // a minimised window: nothing to draw on
    vertices.clear();
    cover.reset();
    return;
  }
  // The clear goes first because the queue holds only what was drawn after the cover. Resetting it
  // keeps a second flush in the same frame from erasing what this one paints.
  if (cover) {
    applyViewport(target);  // the scissor keeps the clear to the target
    const std::array<std::uint8_t, 4>& c = *cover;
    glClearColor(float(c[0]) / 255.0f, float(c[1]) / 255.0f, float(c[2]) / 255.0f, float(c[3]) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    cover.reset();
  }
  if (vertices.empty()) return;
  const std::size_t quadsQueued = vertices.size() / 4;
  // The indices are the same for every batch, so they are rebuilt only on growth, at least
  // doubling: with room for 100 quads, 101 queued make room for 200.
  if (quadsQueued > quadCapacity) {
    quadCapacity = std::max(quadsQueued, quadCapacity * 2);
    indices.clear();
    for (std::uint32_t q = 0; q < quadCapacity; ++q) {
      // Two triangles sharing the diagonal from top left to bottom right; quad 1 gets 4, 5, 6 and
      // 4, 6, 7.
      indices.insert(indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q, 4 * q + 2, 4 * q + 3});
    }
    glBindVertexArray(vertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(std::uint32_t)), indices.data(), GL_STATIC_DRAW);
  }
  const std::size_t bytes = vertices.size() * sizeof(UiVertex);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  if (bytes > vertexCapacity) vertexCapacity = std::max(bytes, vertexCapacity * 2);
  // Asking for new storage on each flush lets the driver leave the old contents to draws still
  // reading them, instead of waiting before the copy below.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertexCapacity), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices.data());

  // Needed again even after a cover, as that branch switched the scissor test off.
  applyViewport(target);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // everything here is premultiplied
  for (const ShaderProgram& p : programs) {
    p.use();
    glUniform2f(p.uniform("uTargetSize"), float(target.width), float(target.height));
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, spriteTexture);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, fonts.texture());
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vertexArray);
  // One draw per run of quads of the same look, in the order they were queued.
  for (std::size_t first = 0, run = 0; first < quadsQueued; first += run) {
    // The modes are copied constants, never computed, so comparing the floats exactly is enough,
    // and the value doubles as the index into programs.
    const float mode = vertices[4 * first].mode;
    // Starts at 1 so the outer loop always advances. Two rectangles, three glyphs and another
    // rectangle make runs of 2, 3 and 1, thus three draws.
    run = 1;
    while (first + run < quadsQueued && vertices[4 * (first + run)].mode == mode) ++run;
    programs[std::size_t(mode)].use();
    // The last argument is a byte offset into the index buffer: a run starting at quad 2 skips 12
    // indices, or 48 bytes.
    glDrawElements(GL_TRIANGLES, GLsizei(run * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * 6 * sizeof(std::uint32_t)));
    drawCalls += 1;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  quads += int(quadsQueued);
  // Clearing keeps the vector's memory for the next batch.
  vertices.clear();
}

std::unique_ptr<UiDraw> UiDraw::create(const UiFonts& fonts, std::string& error, ShaderDialect dialect) {
  auto state = std::make_unique<State>(fonts);
  if (!state->build(dialect, error)) return nullptr;
  // The constructor is private, which rules out std::make_unique here.
  return std::unique_ptr<UiDraw>(new UiDraw(std::move(state)));
}

UiDraw::UiDraw(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here, where State is a complete type, as the unique_ptr needs that to delete it.
UiDraw::~UiDraw() = default;

// Quads queued but never flushed by end() are dropped here.
void UiDraw::begin(const Viewport& target) {
  state_->target = target;
  state_->cover.reset();
  state_->vertices.clear();
  state_->drawCalls = 0;
  state_->quads = 0;
}

void UiDraw::end() { state_->flush(); }

void UiDraw::fillRoundedRect(const Rect& rect, float cornerRadius, const glm::vec4& fill, float borderWidth,
                             const glm::vec4& borderColour) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  const glm::vec2 half(rect.width / 2, rect.height / 2);
  const glm::vec2 reach = half + 1.0f;  // one pixel more for the anti-aliased edge
  const glm::vec2 c = rect.centre();
  // At most half the shorter side: a radius of 30 on a 100 by 40 rectangle becomes 20.
  const float radius = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
  const Viewport& target = state_->target;
  const bool coversTarget = rect.x <= 0.0f && rect.y <= 0.0f && rect.x + rect.width >= float(target.width) &&
                            rect.y + rect.height >= float(target.height);
  // Rounded corners, a border or a translucent fill would need blending or shape work that a plain
  // clear cannot do, so those stay quads.
  if (coversTarget && radius <= 0.0f && borderWidth <= 0.0f && fill.a >= 1.0f) {
    state_->vertices.clear();
    state_->cover = packColour(fill);
    return;
  }
  // The local corners are offsets from the centre, which the shader interpolates and turns into a
  // distance from the rounded edge. They must grow by the same extra pixel as the positions to
  // stay in pixel units.
  state_->quad({c - reach, c + glm::vec2(reach.x, -reach.y), c + reach, c + glm::vec2(-reach.x, reach.y)},
               {-reach, glm::vec2(reach.x, -reach.y), reach, glm::vec2(-reach.x, reach.y)},
               glm::vec4(half, radius, std::max(borderWidth, 0.0f)), fill, borderColour, kRectMode);
}

// The name is checked before the size, so an unknown name is reported even for an empty rectangle,
// while a known one returns true there without queuing anything.
bool UiDraw::drawSprite(std::string_view name, const Rect& rect, const glm::vec4& tint, float rotationDegrees) {
  const SpriteFrame* frame = state_->atlas.find(name);
  if (frame == nullptr) {
    if (state_->reportedNames.insert(std::string(name)).second) {
      debugLog("ui: there is no sprite named '" + std::string(name) + "'");
    }
    return false;
  }
  if (rect.width <= 0.0f || rect.height <= 0.0f) return true;
  const Turn turn(rect.centre(), rotationDegrees);
  if (frame->sliceInset > 0.0f) {
    state_->slicedSprite(*frame, rect, turn, tint);
  } else {
    state_->texturedQuad({rect.x, rect.y}, {rect.x + rect.width, rect.y + rect.height}, frame->uvMin, frame->uvMax, turn,
                         tint, kSpriteMode);
  }
  return true;
}

void UiDraw::drawText(std::string_view utf8, glm::vec2 position, float pixelSize, const glm::vec4& colour,
                      TextAlign align, FontWeight weight) {
  State& s = *state_;
  if (utf8.empty() || !s.fonts.available(weight)) return;
  const int size = int(std::lround(pixelSize));
  const Rect box = alignedRect(position, measureText(utf8, pixelSize, weight), align);
  const float lineHeight = s.fonts.lineHeight(weight, size);
  const Turn upright({0.0f, 0.0f}, 0.0f);
  float lineTop = std::round(box.y);
  std::size_t lineStart = 0;
  // The bound includes the end of the text, so a trailing newline yields one more, empty line. For
  // "ab\nc" the lines start at 0 and 3, and the next start, 5, is past the size of 4 and ends the
  // loop.
  while (lineStart <= utf8.size()) {
    const std::size_t lineEnd = std::min(utf8.find('\n', lineStart), utf8.size());
    const std::string_view line = utf8.substr(lineStart, lineEnd - lineStart);
    const float spare = box.width - s.lineWidth(line, size, weight);
    const bool centred = align == TextAlign::Top || align == TextAlign::Center || align == TextAlign::Bottom;
    const bool right = align == TextAlign::TopRight || align == TextAlign::Right || align == TextAlign::BottomRight;
    // In a box 100 wide, a 60 wide line has 40 to spare and starts 20 in when centred, 40 in when
    // right-aligned. Rounding starts each line on a whole pixel.
    float pen = std::round(box.x + (centred ? spare / 2 : right ? spare : 0.0f));
    char32_t previous = 0;
    for (std::size_t at = 0; at < line.size();) {
      const char32_t codePoint = nextCodePoint(line, at);
      const GlyphImage* glyph = s.fonts.glyph(weight, size, codePoint);
      // Gives up on the rest of the text; glyphs queued so far are still drawn.
      if (glyph == nullptr) return;
      if (previous != 0) pen += s.fonts.kerning(weight, size, previous, codePoint);
      // A glyph without an image, such as a space, only moves the pen.
      if (glyph->size.x > 0.0f) {
        const glm::vec2 topLeft(pen + glyph->offset.x, lineTop + glyph->offset.y);
        s.texturedQuad(topLeft, topLeft + glyph->size, glyph->uvMin, glyph->uvMax, upright, colour, kGlyphMode);
      }
      pen += glyph->advance;
      previous = codePoint;
    }
    lineTop += lineHeight;
    lineStart = lineEnd + 1;
  }
}

glm::vec2 UiDraw::measureText(std::string_view utf8, float pixelSize, FontWeight weight) {
  State& s = *state_;
  if (utf8.empty() || !s.fonts.available(weight)) return {0.0f, 0.0f};
  const int size = int(std::lround(pixelSize));
  float widest = 0.0f;
  int lines = 0;
  // Splits lines exactly as drawText() does, so the box has room for each line drawn, empty ones
  // included.
  for (std::size_t lineStart = 0; lineStart <= utf8.size(); ++lines) {
    const std::size_t lineEnd = std::min(utf8.find('\n', lineStart), utf8.size());
    widest = std::max(widest, s.lineWidth(utf8.substr(lineStart, lineEnd - lineStart), size, weight));
    lineStart = lineEnd + 1;
  }
  // The last line adds the font height, not a full line step: three lines with a step of 20 and a
  // font height of 16 measure 56.
  return {widest, float(lines - 1) * s.fonts.lineHeight(weight, size) + s.fonts.fontHeight(weight, size)};
}

bool UiDraw::hasSprite(std::string_view name) const { return state_->atlas.find(name) != nullptr; }
bool UiDraw::textAvailable(FontWeight weight) const { return state_->fonts.available(weight); }
int UiDraw::drawCount() const { return state_->drawCalls; }
int UiDraw::quadCount() const { return state_->quads; }

// Relies on TextAlign listing its nine values row by row. Each column or row moves the box back by
// half its size: in the right column, a 100 wide box at x 300 starts at 200.
Rect alignedRect(glm::vec2 position, glm::vec2 size, TextAlign align) {
  const int column = int(align) % 3;  // left, centre, right
  const int row = int(align) / 3;     // top, middle, bottom
  return {position.x - size.x * 0.5f * float(column), position.y - size.y * 0.5f * float(row), size.x, size.y};
}

}  // namespace platform::render
