#pragma once
// The shapes the game is built from, generated in code. Each is a unit shape centred on
// the origin, sized by the model matrix it is drawn with:
//   Box       1 x 1 x 1
//   Cylinder  diameter 1, height 1, axis along Y (a wheel is one turned onto its side)
//   Cone      base diameter 1 at y = -0.5, tip at y = +0.5
//   Sphere    diameter 1, faceted for the low-poly look (tree tops, bushes)
//   Capsule   diameter 1, height 2 including both caps, axis along Y
//   Plane     1 x 1 in X and Z at y = 0, facing +Y (roads, ground, parking marks)
// Box, plane and sphere have flat faces; the round sides of cylinder, cone and capsule
// are smooth so wheels and posts read as round from any distance.
//
// The round shapes also come coarser, for when they are small on screen: a far lamp post
// a few pixels wide looks the same with a quarter of the triangles, and on a software
// renderer every triangle costs. Box and plane are the same at every detail.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

namespace platform::render {

enum class MeshKind : std::uint8_t { Box, Cylinder, Cone, Sphere, Capsule, Plane };
constexpr int kMeshKindCount = 6;

// Full: 20 segments around, a sphere split twice; Coarse: 12 and once; Tiny: 8 and once.
enum class MeshDetail : std::uint8_t { Full, Coarse, Tiny };
constexpr int kMeshDetailCount = 3;

std::string_view meshKindName(MeshKind kind);
// "box", "cylinder", ... as scene files spell them; nullopt for anything else.
std::optional<MeshKind> meshKindFromName(std::string_view name);

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles, counter-clockwise seen from outside
  float boundingRadius = 0.0f;          // around the origin, in unit-shape space
};

MeshData buildMesh(MeshKind kind, MeshDetail detail = MeshDetail::Full);

// The radius that buildMesh(kind, any detail).boundingRadius reports, without building the mesh.
float meshBoundingRadius(MeshKind kind);

}  // namespace platform::render
