/*
 * Checks the generated meshes as geometry, without drawing anything. Each parameterised test
 * builds one shape at one detail level and inspects its vertices and indices: size, bounding
 * radius, winding and, for solids, watertightness. The expected half sizes travel with the
 * parameter, so a new shape needs just one more entry in the list at the end. A last test covers
 * the names of the kinds.
 */
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <tuple>

#include <glm/geometric.hpp>

namespace platform::render {
namespace {

struct Shape {
  MeshKind kind;
  glm::vec3 extent;  // half size along each axis
  bool closed;
};

// gtest finds this by argument lookup and prints the shape's name in failures instead of raw
// bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << meshKindName(shape.kind); }

// Keeps test names unique across details: the box gives names built from its kind name plus
// nothing, "Coarse" or "Tiny".
const char* detailSuffix(MeshDetail detail) {
  switch (detail) {
    case MeshDetail::Full: return "";
    case MeshDetail::Coarse: return "Coarse";
    case MeshDetail::Tiny: return "Tiny";
  }
  return "";
}

// Every shape at every detail: the coarser rounds stand in for the full ones on screen.
class MeshShapeTest : public ::testing::TestWithParam<std::tuple<Shape, MeshDetail>> {
 protected:
  const Shape& shape() const { return std::get<0>(GetParam()); }
  // Built anew for each test, since gtest makes a fresh fixture object every time and sets the
  // parameter before constructing it.
  MeshData mesh = buildMesh(std::get<0>(GetParam()).kind, std::get<1>(GetParam()));
};

using Point = std::tuple<long, long, long>;

// Rounds to a ten-thousandth, so vertices that share a place but differ in normal, or by float
// noise, get the same key: 0.5 and 0.50001 both become 5000.
Point key(glm::vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

TEST_P(MeshShapeTest, FillsItsUnitBox) {
  // Starts inside out, far beyond any shape here, so the first vertex replaces both bounds.
  glm::vec3 lowest(1e9f), highest(-1e9f);
  for (const MeshVertex& v : mesh.vertices) {
    lowest = glm::min(lowest, v.position);
    highest = glm::max(highest, v.position);
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(highest[axis], shape().extent[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(lowest[axis], -shape().extent[axis], 1e-4f) << "axis " << axis;
  }
}

TEST_P(MeshShapeTest, BoundingRadiusIsTheFarthestVertex) {
  // The expected radius depends on the kind alone, so the coarser meshes must reach as far as the
  // full one.
  EXPECT_NEAR(mesh.boundingRadius, meshBoundingRadius(shape().kind), 1e-4f);
}

TEST_P(MeshShapeTest, TrianglesFaceTheirNormals) {
  ASSERT_EQ(mesh.indices.size() % 3, 0u);
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // The cross product points to the side from which the corners run counter-clockwise. A
    // triangle with no area gives zero and fails as well.
    ASSERT_GT(glm::dot(face, a.normal), 0.0f) << "triangle " << i / 3 << " is wound inwards";
    ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4f);
  }
}

// A closed shape has no holes: every edge, by position, is walked once each way.
TEST_P(MeshShapeTest, ClosedShapesHaveNoHoles) {
  if (!shape().closed) GTEST_SKIP() << "a plane is open by nature";
  std::map<std::pair<Point, Point>, int> edges;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int corner = 0; corner < 3; ++corner) {
      const Point from = key(mesh.vertices[mesh.indices[i + corner]].position);
      // The modulo closes the triangle: its edges are 0 to 1, 1 to 2 and 2 to 0.
      const Point to = key(mesh.vertices[mesh.indices[i + (corner + 1) % 3]].position);
      edges[{from, to}] += 1;
    }
  }
  for (const auto& [edge, count] : edges) {
    ASSERT_EQ(count, 1) << "an edge is walked twice the same way";
    // Neighbours wound alike walk their shared edge in opposite directions, so the reversed pair
    // must be in the map.
    ASSERT_EQ(edges.count({edge.second, edge.first}), 1u) << "an edge has no neighbour: a hole";
  }
}

// Six shapes by three details make 18 instances. The capsule is twice as tall as the others, and
// the plane has no height.
INSTANTIATE_TEST_SUITE_P(EveryKind, MeshShapeTest,
                         ::testing::Combine(::testing::Values(Shape{MeshKind::Box, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{MeshKind::Cylinder, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{MeshKind::Cone, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{MeshKind::Sphere, {0.5f, 0.5f, 0.5f}, true},
                                           Shape{MeshKind::Capsule, {0.5f, 1.0f, 0.5f}, true},
                                           Shape{MeshKind::Plane, {0.5f, 0.0f, 0.5f}, false}),
                                            ::testing::Values(MeshDetail::Full, MeshDetail::Coarse, MeshDetail::Tiny)),
                         [](const auto& info) {
                           // gtest wants unique names of plain letters and digits here, so the two
                           // parts are joined without a separator.
                           return std::string(meshKindName(std::get<0>(info.param).kind)) +
                                  detailSuffix(std::get<1>(info.param));
                         });

TEST(MeshKindNames, ReadBackAndRefuseTheUnknown) {
  for (int kind = 0; kind < kMeshKindCount; ++kind) {
    EXPECT_EQ(meshKindFromName(meshKindName(MeshKind(kind))), MeshKind(kind));
  }
  EXPECT_FALSE(meshKindFromName("Box").has_value()) << "names are lower case, as scene files write them";
  EXPECT_FALSE(meshKindFromName("teapot").has_value());
}

}  // namespace
}  // namespace platform::render
