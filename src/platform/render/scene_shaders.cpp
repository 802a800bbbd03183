/*
 * Holds GLSL text for meshes, the sky and shadow discs. The mesh shaders light each vertex and
 * then mix in fog per pixel; the sky pair turns screen corners into view rays and colours them by
 * height and by angle to the sun; the shadow pair writes a dark colour whose alpha fades outwards.
 * The stages of a pair meet through equally named out and in variables, and the layout locations
 * must agree with the slot constants in the header.
 */
#include "platform/render/scene_shaders.h"

namespace platform::render::scene_shaders {

// Lit per vertex: the game's shapes are flat-faced boxes and finely faceted rounds, so the
// light across a face is what its corners say, and a software renderer shades each pixel
// with little more than a fog mix. Fog stays per pixel (from the camera-relative position,
// which interpolates exactly), so a long road or the ground fades smoothly into the haze.
const std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aNormalMatrix0;
layout(location = 7) in vec4 aNormalMatrix1;
layout(location = 8) in vec4 aNormalMatrix2;
layout(location = 9) in vec4 aColour;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uToSun;
uniform vec3 uSunColour;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;

out vec3 vFromCamera;
out vec4 vColour;

void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vec3 normal = normalize(mat3(aNormalMatrix0.xyz, aNormalMatrix1.xyz, aNormalMatrix2.xyz) * aNormal);
  // Half-lambert keeps the side away from the sun shaped instead of flat black.
  float halfLambert = dot(normal, uToSun) * 0.5 + 0.5;
  float sun = halfLambert * halfLambert;
  vec3 ambient = mix(uAmbientGround, uAmbientSky, normal.y * 0.5 + 0.5);
  vec3 lit = aColour.rgb * (ambient + uSunColour * sun);
  vColour = vec4(mix(lit, aColour.rgb, aNormalMatrix0.w), aColour.a);  // w: the unlit flag
  vFromCamera = world.xyz - uCameraPosition;
  gl_Position = uViewProjection * world;
}
)";

// Fog goes by straight distance, not view depth, so turning the camera does not change it. With a
// range of 120 to 450, a point 285 away is half fog. The length is taken here because, unlike the
// vector, it does not interpolate linearly.
const std::string_view kMeshFragment = R"(
in vec3 vFromCamera;
in vec4 vColour;

uniform vec3 uFogColour;
uniform vec2 uFogRange;

layout(location = 0) out vec4 fragColour;

void main() {
  float fog = smoothstep(uFogRange.x, uFogRange.y, length(vFromCamera));
  fragColour = vec4(mix(vColour.rgb, uFogColour, fog), vColour.a);
}
)";

// Needs no vertex buffer: IDs 0, 1 and 2 give the corners (-1,-1), (3,-1) and (-1,3). Its depth
// equals a depth buffer cleared to 1, so the depth test must let equal values pass.
const std::string_view kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;

out vec3 vRay;

void main() {
  // One triangle that covers the screen, on the far plane so anything drawn wins.
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 farPoint = uInverseViewProjection * vec4(corner, 1.0, 1.0);
  vRay = farPoint.xyz / farPoint.w - uCameraPosition;
  gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The cosine t is cut at zero before it is raised, since even powers would otherwise put a second
// glow opposite the sun.
const std::string_view kSkyFragment = R"(
in vec3 vRay;

uniform vec3 uTopColour;
uniform vec3 uHorizonColour;
uniform vec3 uToSun;
uniform vec3 uSunColour;

layout(location = 0) out vec4 fragColour;

void main() {
  vec3 direction = normalize(vRay);
  float height = direction.y;
  vec3 colour = mix(uHorizonColour, uTopColour, smoothstep(0.0, 0.55, height));
  colour = mix(colour, uHorizonColour * 0.92, smoothstep(0.0, -0.3, height));
  // The glow's powers by squaring: a software renderer's pow() is a logarithm and an
  // exponential per pixel, several times the cost of these few products.
  float t = max(dot(direction, uToSun), 0.0);
  float t4 = t * t;
  t4 *= t4;
  float t8 = t4 * t4;
  float t16 = t8 * t8;
  float t64 = t16 * t16;
  t64 *= t64;
  float t512 = t64 * t64;
  t512 *= t512;
  t512 *= t512;
  float glow = 0.25 * (t8 * t4) + 0.6 * (t512 * t64 * t16 * t8);  // t^12 and t^600
  colour += uSunColour * glow;
  fragColour = vec4(colour, 1.0);
}
)";

// Haze lowers the disc's strength instead of mixing in fog colour, so the ground beneath, already
// fogged, shows through.
const std::string_view kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentreRadius;
layout(location = 2) in float aStrength;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFogRange;

out vec2 vLocal;
out float vStrength;

void main() {
  vec3 world = aCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * aCentreRadius.w;
  vLocal = aCorner;
  // Faded by the fog at its corners: a disc a few metres across lies at one depth of the haze.
  vStrength = aStrength * (1.0 - smoothstep(uFogRange.x, uFogRange.y, distance(world, uCameraPosition)));
  gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength within a quarter of the radius, zero from the full radius outwards. Halfway out
// about 74% is left, so strength 0.55 gives an alpha near 0.41.
const std::string_view kShadowFragment = R"(
in vec2 vLocal;
in float vStrength;

layout(location = 0) out vec4 fragColour;

void main() {
  float darkness = vStrength * (1.0 - smoothstep(0.25, 1.0, length(vLocal)));
  fragColour = vec4(0.05, 0.06, 0.12, darkness);
}
)";

}  // namespace platform::render::scene_shaders
