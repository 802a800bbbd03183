#include "platform/render/ui_shaders.h"

namespace platform::render::ui_shaders {

const std::string_view kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aShape;
layout(location = 3) in vec4 aFill;
layout(location = 4) in vec4 aBorder;
layout(location = 5) in float aMode;

uniform vec2 uTargetSize;

out vec2 vLocal;
out vec4 vShape;
out vec4 vFill;
out vec4 vBorder;
out float vMode;

void main() {
  vec2 ndc = vec2(aPosition.x / uTargetSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uTargetSize.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
  vLocal = aLocal;
  vShape = aShape;
  vFill = aFill;
  vBorder = aBorder;
  vMode = aMode;
}
)";

const std::string_view kFragment = R"(
in vec2 vLocal;
in vec4 vShape;
in vec4 vFill;
in vec4 vBorder;
in float vMode;

uniform sampler2D uSprites;  // premultiplied
uniform sampler2D uGlyphs;   // coverage in red

layout(location = 0) out vec4 fragColour;

float roundedBox(vec2 p, vec2 halfSize, float radius) {
  vec2 q = abs(p) - halfSize + radius;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

vec4 premultiplied(vec4 c) { return vec4(c.rgb * c.a, c.a); }

// Branch-free: a software renderer runs every branch of an if for the whole block of pixels
// anyway, so all three looks are worked out and one is picked, which spares it the masking.
void main() {
  float edge = roundedBox(vLocal, vShape.xy, vShape.z);
  float inside = clamp(0.5 - edge, 0.0, 1.0);
  float inBorder = vShape.w > 0.0 ? clamp(edge + vShape.w + 0.5, 0.0, 1.0) : 0.0;
  vec4 rect = premultiplied(mix(vFill, vBorder, inBorder)) * inside;
  vec4 sprite = texture(uSprites, vLocal) * premultiplied(vFill);
  vec4 glyph = premultiplied(vFill) * texture(uGlyphs, vLocal).r;
  fragColour = vMode < 0.5 ? rect : (vMode < 1.5 ? sprite : glyph);
}
)";

}  // namespace platform::render::ui_shaders
