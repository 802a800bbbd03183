#include "platform/render/ui_shaders.h"

namespace platform::render::ui_shaders {

const std::string_view kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec4 aFill;
layout(location = 4) in vec4 aBorder;

uniform vec2 uTargetSize;

out vec2 vLocal;
out vec4 vShape;
out vec4 vFill;
out vec4 vBorder;

void main() {
  vec2 ndc = vec2(aPosition.x / uTargetSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uTargetSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
  vLocal = aLocal;
  vShape = aShape;
  vFill = aFill;
  vBorder = aBorder;
}
)";

// One fragment shader per look, so a pixel does only its own look's work: a software
// renderer shades a whole block of pixels through every line of a shader, and one shader
// for all three read both textures and worked out the rounded box for every pixel.
const std::string_view kRectFragment = R"(
in vec2 vLocal;
in vec4 vShape;
in vec4 vFill;
in vec4 vBorder;

layout(location = 0) out vec4 fragColour;

float roundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

void main() {
  float edge = roundedBox(vLocal, vShape.xy, vShape.z);
  float inside = clamp(0.5 - edge, 0.0, 1.0);
  float inBorder = vShape.w > 0.0 ? clamp(edge + vShape.w + 0.5, 0.0, 1.0) : 0.0;
  fragColour = premultiplied(mix(vFill, vBorder, inBorder)) * inside;
}
)";

const std::string_view kSpriteFragment = R"(
in vec2 vLocal;
in vec4 vFill;

uniform sampler2D uSprites;  // premultiplied

layout(location = 0) out vec4 fragColour;

void main() {
  fragColour = texture(uSprites, vLocal) * vec4(vFill.rgb * vFill.a, vFill.a);
}
)";

const std::string_view kGlyphFragment = R"(
in vec2 vLocal;
in vec4 vFill;

uniform sampler2D uGlyphs;  // coverage in red

layout(location = 0) out vec4 fragColour;

void main() {
  fragColour = vec4(vFill.rgb * vFill.a, vFill.a) * texture(uGlyphs, vLocal).r;
}
)";

}  // namespace platform::render::ui_shaders
