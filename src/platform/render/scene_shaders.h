#pragma once
// GLSL bodies of the 3D pass, without their #version line (see shader_dialect.h).
#include <string_view>

namespace platform::render::scene_shaders {

// Instanced meshes: half-lambert sun, sky/ground ambient, distance fog.
extern const std::string_view kMeshVertex;
extern const std::string_view kMeshFragment;
extern const std::string_view kMeshHazeFreeFragment;  // the same with no fog to mix in

// The gradient behind everything, with a soft glow around the sun.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;

// Soft dark discs on the ground.
extern const std::string_view kShadowVertex;
extern const std::string_view kShadowFragment;

// Vertex attribute slots shared by the shaders above and the buffers that feed them.
constexpr unsigned kPositionSlot = 0;
constexpr unsigned kNormalSlot = 1;
constexpr unsigned kModelSlot = 2;         // four columns: 2..5
constexpr unsigned kNormalMatrixSlot = 6;  // three columns: 6..8; the first's w is the unlit flag
constexpr unsigned kColourSlot = 9;
constexpr unsigned kShadowCornerSlot = 0;
constexpr unsigned kShadowCentreSlot = 1;  // xyz centre, w radius
constexpr unsigned kShadowStrengthSlot = 2;

}  // namespace platform::render::scene_shaders
