/*
 * Generates simple shapes centred on the origin as vertices, normals and 16-bit indices.
 * buildMesh() turns the detail into segment or subdivision counts and picks a builder. Cylinder,
 * cone and capsule spin an outline through lathe(), with disc() closing flat ends, and every shape
 * goes through MeshBuilder, which settles the winding and finally measures the bounding radius.
 * meshBoundingRadius() states those radii as constants without building anything, so a change to a
 * shape's size has to be made there as well.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace platform::render {
namespace {

constexpr float kPi = 3.14159265358979f;
// A multiple of four puts vertices right on the X and Z axes: of 12 segments, numbers 0, 3, 6 and
// 9. With 10, the furthest point along Z would be only about 0.476 out.
constexpr std::array<int, kMeshDetailCount> kRoundSegments = {20, 12, 8};  // fours, so the extents stay 1
constexpr std::array<int, kMeshDetailCount> kCapsuleRingsPerCap = {5, 3, 2};
constexpr std::array<int, kMeshDetailCount> kSphereSubdivisions = {2, 1, 1};  // 0 would shrink it

class MeshBuilder {
 public:
  // The index is 16 bits wide, so a mesh can hold 65536 vertices at most; the finest sphere uses
  // 960. The normal may have any length but zero.
  std::uint16_t vertex(glm::vec3 position, glm::vec3 normal) {
    mesh_.vertices.push_back({position, glm::normalize(normal)});
    return std::uint16_t(mesh_.vertices.size() - 1);
  }

  // Winding follows the vertex normals, so the shape code never has to think about it;
  // slivers with no area (at poles and tips) are dropped.
  void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    const MeshVertex& va = mesh_.vertices[a];
    const MeshVertex& vb = mesh_.vertices[b];
    const MeshVertex& vc = mesh_.vertices[c];
    // The cross product points to the side from which a, b, c run counter-clockwise, and its
    // length is twice the area. If it opposes the sum of the vertex normals, b and c are swapped
    // below.
    const glm::vec3 faceNormal = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::length(faceNormal) < 1e-7f) return;
    const bool inward = glm::dot(faceNormal, va.normal + vb.normal + vc.normal) < 0.0f;
    mesh_.indices.insert(mesh_.indices.end(), {a, inward ? c : b, inward ? b : c});
  }

  // The corners must follow the outline in order, in either direction, because the split runs
  // along the diagonal from a to c. If two neighbouring corners coincide, one half has no area and
  // is dropped.
  void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }

  MeshData finish() {
    for (const MeshVertex& v : mesh_.vertices) {
      // The radius is measured from the origin, not from the middle of the vertices.
      mesh_.boundingRadius = std::max(mesh_.boundingRadius, glm::length(v.position));
    }
    // This moves the mesh out, so a builder is good for one finish().
    return std::move(mesh_);
  }

 private:
  MeshData mesh_;
};

glm::vec3 around(float angle, float radius, float y) {
  return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

float segmentAngle(int segment, int segments) { return 2.0f * kPi * float(segment) / float(segments); }

// A point of a shape's outline in its vertical half-plane: distance from the Y axis,
// height, and the outline's outward normal in that plane.
struct ProfilePoint {
  float radius;
  float y;
  glm::vec2 normal;  // (outward, up)
};

// Spins an outline around the Y axis into a smooth surface.
void lathe(MeshBuilder& builder, const std::vector<ProfilePoint>& profile, int segments) {
  // Empty at first, so the first outline point makes a ring but no quads.
  std::vector<std::uint16_t> previousRing;
  for (const ProfilePoint& point : profile) {
    std::vector<std::uint16_t> ring;
    for (int s = 0; s < segments; ++s) {
      const float angle = segmentAngle(s, segments);
      // The outward part of the normal is spun like a radius and the upward part is kept as the
      // height.
      const glm::vec3 normal = around(angle, point.normal.x, point.normal.y);
      // At radius 0 the whole ring falls on one point, but each vertex keeps its own normal, so
      // shading stays smooth up to the tip.
      ring.push_back(builder.vertex(around(angle, point.radius, point.y), normal));
    }
    for (std::size_t s = 0; s < previousRing.size(); ++s) {
      // Wraps round to close the surface: with 12 segments, vertex 11 joins vertex 0.
      const std::size_t next = (s + 1) % ring.size();
      builder.quad(previousRing[s], previousRing[next], ring[next], ring[s]);
    }
    previousRing = std::move(ring);
  }
}

// A flat round lid facing straight up or down.
void disc(MeshBuilder& builder, float y, float radius, float facing, int segments) {
  // The lid has its own rim vertices with a vertical normal; sharing those of the side would round
  // off the edge.
  const glm::vec3 normal(0.0f, facing, 0.0f);
  const std::uint16_t centre = builder.vertex({0.0f, y, 0.0f}, normal);
  std::vector<std::uint16_t> rim;
  for (int s = 0; s < segments; ++s) rim.push_back(builder.vertex(around(segmentAngle(s, segments), radius, y), normal));
  for (int s = 0; s < segments; ++s) builder.triangle(centre, rim[s], rim[(s + 1) % segments]);
}

MeshData buildBox() {
  MeshBuilder builder;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    // The other two axes span the face: for Y, u is Z and v is X. Every face gets four vertices of
    // its own, 24 in all, so the edges stay hard.
    const glm::vec3 u = axes[(axis + 1) % 3];
    const glm::vec3 v = axes[(axis + 2) % 3];
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 normal = axes[axis] * side;
      const glm::vec3 centre = normal * 0.5f;
      builder.quad(builder.vertex(centre - 0.5f * u - 0.5f * v, normal),
                   builder.vertex(centre + 0.5f * u - 0.5f * v, normal),
                   builder.vertex(centre + 0.5f * u + 0.5f * v, normal),
                   builder.vertex(centre - 0.5f * u + 0.5f * v, normal));
    }
  }
  return builder.finish();
}

MeshData buildCylinder(int segments) {
  MeshBuilder builder;
  lathe(builder, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
  disc(builder, 0.5f, 0.5f, 1.0f, segments);
  disc(builder, -0.5f, 0.5f, -1.0f, segments);
  return builder.finish();
}

MeshData buildCone(int segments) {
  MeshBuilder builder;
  // The side runs from (0.5, -0.5) to (0, 0.5), a direction of (-0.5, 1). The vector (1, 0.5) is
  // perpendicular to it and comes to about (0.894, 0.447) at unit length.
  const glm::vec2 slope = glm::normalize(glm::vec2(1.0f, 0.5f));  // height 1 over radius 0.5
  lathe(builder, {{0.5f, -0.5f, slope}, {0.0f, 0.5f, slope}}, segments);
  disc(builder, -0.5f, 0.5f, -1.0f, segments);
  return builder.finish();
}

MeshData buildCapsule(int segments, int ringsPerCap) {
  std::vector<ProfilePoint> profile;
  for (int ring = 0; ring <= ringsPerCap; ++ring) {  // top cap, pole to equator
    const float polar = 0.5f * kPi * float(ring) / float(ringsPerCap);
    profile.push_back({0.5f * std::sin(polar), 0.5f + 0.5f * std::cos(polar), {std::sin(polar), std::cos(polar)}});
  }
  // The equator appears in both caps, at y = 0.5 and y = -0.5, and the quads lathe() puts between
  // those two rings form the straight wall. With the caps the capsule is 2 high.
  for (int ring = 0; ring <= ringsPerCap; ++ring) {  // bottom cap, equator to pole
    const float polar = 0.5f * kPi * float(ring) / float(ringsPerCap);
    profile.push_back({0.5f * std::cos(polar), -0.5f - 0.5f * std::sin(polar), {std::cos(polar), -std::sin(polar)}});
  }
  MeshBuilder builder;
  lathe(builder, profile, segments);
  return builder.finish();
}

// An icosahedron split into smaller triangles, each face flat: the faceted ball of
// low-poly scenery.
MeshData buildSphere(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> corners = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                                    {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<glm::uvec3> faces = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                   {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                   {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                   {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  // Puts all twelve corners on a sphere of radius 0.5.
  for (glm::vec3& corner : corners) corner = glm::normalize(corner) * 0.5f;
  for (int level = 0; level < subdivisions; ++level) {
    std::vector<glm::uvec3> finer;
    for (const glm::uvec3& f : faces) {
      const auto middle = [&corners](unsigned a, unsigned b) {
        // Pushing the midpoint out to the sphere is what makes each level rounder. Neighbouring
        // faces add their shared midpoint twice, which does not show, as no vertices are shared in
        // the end.
        corners.push_back(glm::normalize(corners[a] + corners[b]) * 0.5f);
        return unsigned(corners.size() - 1);
      };
      const unsigned ab = middle(f.x, f.y);
      const unsigned bc = middle(f.y, f.z);
      const unsigned ca = middle(f.z, f.x);
      // Three corner triangles and the middle one replace each face: 20 become 80, then 320.
      finer.insert(finer.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
    }
    faces = std::move(finer);
  }
  MeshBuilder builder;
  for (const glm::uvec3& f : faces) {
    // This sum is three times the centroid, which is enough because only the sign of the dot
    // product counts. The ball surrounds the origin, so the sum points outwards.
    const glm::vec3 centroid = corners[f.x] + corners[f.y] + corners[f.z];
    glm::vec3 normal = glm::cross(corners[f.y] - corners[f.x], corners[f.z] - corners[f.x]);
    if (glm::dot(normal, centroid) < 0.0f) normal = -normal;
    // Three new vertices with one common normal keep the face flat.
    builder.triangle(builder.vertex(corners[f.x], normal), builder.vertex(corners[f.y], normal),
                     builder.vertex(corners[f.z], normal));
  }
  return builder.finish();
}

MeshData buildPlane() {
  MeshBuilder builder;
  const glm::vec3 up(0, 1, 0);
  // One face looking up, with no underside.
  builder.quad(builder.vertex({-0.5f, 0, -0.5f}, up), builder.vertex({0.5f, 0, -0.5f}, up),
               builder.vertex({0.5f, 0, 0.5f}, up), builder.vertex({-0.5f, 0, 0.5f}, up));
  return builder.finish();
}

// Indexed by the value of MeshKind, so the names must stand in the order of the enum.
constexpr std::array<std::string_view, kMeshKindCount> kNames = {"box",    "cylinder", "cone",
                                                                 "sphere", "capsule",  "plane"};

}  // namespace

std::string_view meshKindName(MeshKind kind) { return kNames[std::size_t(kind)]; }

std::optional<MeshKind> meshKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // The match is exact, including case: "Box" finds nothing.
    if (kNames[i] == name) return MeshKind(i);
  }
  return std::nullopt;
}

MeshData buildMesh(MeshKind kind, MeshDetail detail) {
  // A detail beyond the last level takes the coarsest instead of reading past the tables.
  const std::size_t level = std::min(std::size_t(detail), std::size_t(kMeshDetailCount - 1));
  const int segments = kRoundSegments[level];
  switch (kind) {
    case MeshKind::Box: return buildBox();
    case MeshKind::Cylinder: return buildCylinder(segments);
    case MeshKind::Cone: return buildCone(segments);
    case MeshKind::Sphere: return buildSphere(kSphereSubdivisions[level]);
    case MeshKind::Capsule: return buildCapsule(segments, kCapsuleRingsPerCap[level]);
    case MeshKind::Plane: return buildPlane();
  }
  // A kind without a case gives a mesh with no vertices.
  return {};
}

float meshBoundingRadius(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box: return 0.8660254f;  // half the cube's diagonal
    case MeshKind::Sphere: return 0.5f;
    // Half the straight part, 0.5, plus the cap's radius, 0.5.
    case MeshKind::Capsule: return 1.0f;
    case MeshKind::Cylinder:
    case MeshKind::Cone:
    // The root of 0.5² + 0.5². The plane has no height, but its corners lie 0.5 out along both X
    // and Z, which gives the same distance.
    case MeshKind::Plane: return 0.70710678f;  // a rim point at radius 0.5, height 0.5
  }
  // As large as the largest radius above.
  return 1.0f;
}

}  // namespace platform::render
