#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/render/gl_target.h"
#include "platform/render/gpu_mesh.h"
#include "platform/render/scene_shaders.h"
#include "platform/render/shader_program.h"

namespace platform::render {
namespace {

// What one submission costs the GPU: its matrices and colour, as the mesh shader reads them.
struct MeshInstance {
  glm::vec4 model[4];
  glm::vec4 normalMatrix[3];  // normalMatrix[0].w carries the unlit flag
  glm::vec4 colour;
};

struct ShadowInstance {
  glm::vec4 centreRadius;
  float strength;
};

struct SeeThrough {
  MeshKind mesh;
  float distance;
  MeshInstance instance;
};

struct Batch {
  std::size_t first = 0;
  std::size_t count = 0;
};

// A stretch of the floors' order that one shader draws.
struct FloorRun {
  int kind = 0;
  bool hazeFree = false;
  Batch batch;
};

// Where an instance comes in the solid pass: floors by their top, highest first, then
// everything nearest first.
struct DrawOrder {
  float belowTop;  // minus the top's height for floors, 0 for the rest
  float nearSide;
  std::size_t index;
  bool hazeFree = false;  // wholly nearer than the fog starts
  bool operator<(const DrawOrder& other) const {
    if (belowTop != other.belowTop) return belowTop < other.belowTop;
    if (nearSide != other.nearSide) return nearSide < other.nearSide;
    return index < other.index;
  }
};

constexpr float kShadowLift = 0.03f;  // keeps the disc off the ground it lies on
constexpr float kFloorUpright = 0.95f;  // its up axis within about 18 degrees of straight up
constexpr float kFloorThinness = 0.25f;  // at most this thick for its narrower width
// Radii on screen, in pixels, below which a round shape is drawn coarser. Twelve segments
// fall at most 0.034 of the radius inside the circle, eight 0.076: under half a pixel here.
constexpr float kCoarseBelowPixels = 12.0f;
constexpr float kTinyBelowPixels = 5.0f;

MeshInstance makeInstance(const glm::mat4& model, const glm::vec4& colour, Shading shading) {
  MeshInstance instance;
  for (int c = 0; c < 4; ++c) instance.model[c] = model[c];
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  for (int c = 0; c < 3; ++c) instance.normalMatrix[c] = glm::vec4(normalMatrix[c], 0.0f);
  instance.normalMatrix[0].w = shading == Shading::Unlit ? 1.0f : 0.0f;
  instance.colour = colour;
  return instance;
}

// A level slab much wider than it is thick (the ground, a road, a parking mark): things stand
// on it and hide it, while it hides little. `top` is the height of its upper face.
bool isFloor(MeshKind mesh, const MeshInstance& instance, float& top) {
  if (mesh != MeshKind::Box && mesh != MeshKind::Plane) return false;
  const glm::vec3 up(instance.model[1]);
  const float thickness = glm::length(up);
  const float width = std::min(glm::length(glm::vec3(instance.model[0])), glm::length(glm::vec3(instance.model[2])));
  if (mesh == MeshKind::Plane) {
    if (thickness <= 0.0f || up.y < kFloorUpright * thickness) return false;
    top = instance.model[3].y;
    return true;
  }
  if (thickness <= 0.0f || up.y < kFloorUpright * thickness || thickness > kFloorThinness * width) return false;
  top = instance.model[3].y + 0.5f * up.y;
  return true;
}

glm::vec3 centreOf(const MeshInstance& instance) { return glm::vec3(instance.model[3]); }

float largestScale(const MeshInstance& instance) {
  return std::max({glm::length(glm::vec3(instance.model[0])), glm::length(glm::vec3(instance.model[1])),
                   glm::length(glm::vec3(instance.model[2]))});
}

// The level top face of a floor the camera stands above, and how far the camera's foot is
// from its nearest edge; false for a floor that leans, is skewed or lies elsewhere.
bool floorUnderCamera(MeshKind mesh, const MeshInstance& instance, const glm::vec3& eye, float& top, float& reach) {
  const glm::vec3 across(instance.model[0]);
  const glm::vec3 along(instance.model[2]);
  const float acrossLength = glm::length(across);
  const float alongLength = glm::length(along);
  if (acrossLength <= 0.0f || alongLength <= 0.0f) return false;
  constexpr float kLevel = 1e-4f;
  if (std::abs(across.y) > kLevel * acrossLength || std::abs(along.y) > kLevel * alongLength) return false;
  if (std::abs(glm::dot(across, along)) > kLevel * acrossLength * alongLength) return false;
  if (glm::determinant(glm::mat3(instance.model[0], instance.model[1], instance.model[2])) <= 0.0f) return false;
  top = instance.model[3].y + (mesh == MeshKind::Box ? 0.5f * instance.model[1].y : 0.0f);
  const glm::vec3 offset = eye - glm::vec3(instance.model[3]);
  const float u = std::abs(glm::dot(offset, across)) / acrossLength;
  const float v = std::abs(glm::dot(offset, along)) / alongLength;
  reach = std::min(0.5f * acrossLength - u, 0.5f * alongLength - v);
  return reach > 0.0f && eye.y > top;
}

// Grows a stream buffer only when a frame outgrows it, and otherwise hands the old
// storage back to the driver so this frame's upload never waits for last frame's draw.
void uploadStream(unsigned int buffer, std::size_t& capacity, const void* data, std::size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data);
}

}  // namespace

struct Renderer::State {
  ShaderProgram meshProgram;
  ShaderProgram hazeFreeProgram;  // the mesh shader without fog, for what lies nearer than it
  ShaderProgram skyProgram;
  ShaderProgram shadowProgram;
  std::array<std::array<GpuMesh, kMeshDetailCount>, kMeshKindCount> meshes{};
  unsigned int instanceBuffer = 0;
  std::size_t instanceCapacity = 0;
  unsigned int shadowArray = 0;
  unsigned int shadowCornerBuffer = 0;
  unsigned int shadowBuffer = 0;
  std::size_t shadowCapacity = 0;
  unsigned int skyArray = 0;

  Lighting lighting;
  Camera camera;
  Viewport viewport;
  PassOptions options;
  FrameStats stats;

  std::array<std::vector<MeshInstance>, kMeshKindCount> solid;
  std::vector<SeeThrough> seeThrough;
  std::vector<ShadowInstance> shadows;
  // Rebuilt every pass from the lists above; kept to reuse their memory.
  std::vector<MeshInstance> staging;
  // [0] for what lies wholly nearer than the fog starts, [1] for the rest.
  std::array<std::array<std::array<Batch, kMeshDetailCount>, kMeshKindCount>, 2> standingBatches{};
  std::vector<FloorRun> floorRuns;
  std::vector<std::size_t> visibleSeeThrough;
  // gatherVisible() scratch
  std::array<std::array<std::array<std::vector<DrawOrder>, kMeshDetailCount>, kMeshKindCount>, 2> standingOrder;
  std::array<std::vector<DrawOrder>, kMeshKindCount> floorOrder;
  float pixelsPerUnit = 0.0f;  // on screen, of something one unit across at one unit away
  float fogStart = 0.0f;       // of this pass: nothing nearer is fogged at all
  std::vector<ShadowInstance> visibleShadows;

  ~State();
  bool build(ShaderDialect dialect, std::string& error);
  void createShadowGeometry();
  bool visible(const Frustum& frustum, MeshKind mesh, const MeshInstance& instance) const;
  void gatherVisible(const Frustum& frustum);
  MeshDetail detailFor(MeshKind mesh, const MeshInstance& instance, float distance) const;
  void stage(std::vector<DrawOrder>& order, int kind, Batch& batch);
  void stageFloors(std::vector<DrawOrder>& order, int kind);
  void setMeshUniforms(const ShaderProgram& program, const glm::mat4& viewProjection) const;
  void setFogRange(const ShaderProgram& program) const;
  void drawBatch(int kind, MeshDetail detail, const Batch& batch);
  void drawSolid(const glm::mat4& viewProjection);
  bool skyBounds(const glm::mat4& inverseViewProjection, std::array<int, 4>& box) const;
  void drawSky(const glm::mat4& viewProjection) const;
  void drawShadows(const glm::mat4& viewProjection);
  void drawSeeThrough();
};

Renderer::State::~State() {
  for (auto& details : meshes) {
    for (GpuMesh& mesh : details) releaseMesh(mesh);
  }
  glDeleteBuffers(1, &instanceBuffer);
  glDeleteBuffers(1, &shadowBuffer);
  glDeleteBuffers(1, &shadowCornerBuffer);
  glDeleteVertexArrays(1, &shadowArray);
  glDeleteVertexArrays(1, &skyArray);
}

bool Renderer::State::build(ShaderDialect dialect, std::string& error) {
  using namespace scene_shaders;
  if (!meshProgram.build("mesh", dialect, kMeshVertex, kMeshFragment, error)) return false;
  if (!hazeFreeProgram.build("mesh without fog", dialect, kMeshVertex, kMeshHazeFreeFragment, error)) return false;
  if (!skyProgram.build("sky", dialect, kSkyVertex, kSkyFragment, error)) return false;
  if (!shadowProgram.build("blob shadow", dialect, kShadowVertex, kShadowFragment, error)) return false;
  for (int kind = 0; kind < kMeshKindCount; ++kind) {
    for (int detail = 0; detail < kMeshDetailCount; ++detail) {
      meshes[kind][detail] = uploadMesh(buildMesh(MeshKind(kind), MeshDetail(detail)));
    }
  }
  glGenBuffers(1, &instanceBuffer);
  glGenVertexArrays(1, &skyArray);
  createShadowGeometry();
  return true;
}

void Renderer::State::createShadowGeometry() {
  using namespace scene_shaders;
  const float corners[] = {-1, -1, -1, 1, 1, -1, 1, 1};  // counter-clockwise seen from above
  glGenVertexArrays(1, &shadowArray);
  glGenBuffers(1, &shadowCornerBuffer);
  glGenBuffers(1, &shadowBuffer);
  glBindVertexArray(shadowArray);
  glBindBuffer(GL_ARRAY_BUFFER, shadowCornerBuffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(kShadowCornerSlot);
  glVertexAttribPointer(kShadowCornerSlot, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
  glEnableVertexAttribArray(kShadowCentreSlot);
  glVertexAttribPointer(kShadowCentreSlot, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
  glVertexAttribDivisor(kShadowCentreSlot, 1);
  glEnableVertexAttribArray(kShadowStrengthSlot);
  glVertexAttribPointer(kShadowStrengthSlot, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                        reinterpret_cast<const void*>(offsetof(ShadowInstance, strength)));
  glVertexAttribDivisor(kShadowStrengthSlot, 1);
  glBindVertexArray(0);
}

bool Renderer::State::visible(const Frustum& frustum, MeshKind mesh, const MeshInstance& instance) const {
  return frustum.intersectsSphere(centreOf(instance), meshes[std::size_t(mesh)][0].boundingRadius * largestScale(instance));
}

// Lays out this pass's instance buffer: each mesh's visible standing instances together,
// then the floors, then the see-through ones farthest first.
void Renderer::State::gatherVisible(const Frustum& frustum) {
  staging.clear();
  for (int kind = 0; kind < kMeshKindCount; ++kind) {
    for (auto& byHaze : standingOrder) {
      for (std::vector<DrawOrder>& order : byHaze[kind]) order.clear();
    }
    floorOrder[kind].clear();
    const float radius = meshes[std::size_t(kind)][0].boundingRadius;
    for (std::size_t i = 0; i < solid[kind].size(); ++i) {
      const MeshInstance& instance = solid[kind][i];
      if (!visible(frustum, MeshKind(kind), instance)) continue;
      const float reach = radius * largestScale(instance);
      const float nearSide = glm::distance(centreOf(instance), camera.position) - reach;
      float top = 0.0f;
      if (isFloor(MeshKind(kind), instance, top)) {
        floorOrder[kind].push_back({-top, nearSide, i, nearSide + 2.0f * reach <= fogStart});
      } else {
        const MeshDetail detail = detailFor(MeshKind(kind), instance, nearSide);
        const bool hazeFree = nearSide + 2.0f * reach <= fogStart;
        standingOrder[hazeFree ? 0 : 1][kind][std::size_t(detail)].push_back({0.0f, nearSide, i});
      }
    }
  }
  // Nearest first: the depth test then throws away what is hidden before it is shaded,
  // which on a software renderer is most of a frame's cost. Floors go after everything that
  // stands on them, highest first (a road before the ground under it), so the ground is shaded
  // only where nothing covers it instead of under every road, kerb and building.
  for (std::size_t haze = 0; haze < standingOrder.size(); ++haze) {
    for (int kind = 0; kind < kMeshKindCount; ++kind) {
      for (int detail = 0; detail < kMeshDetailCount; ++detail) {
        stage(standingOrder[haze][kind][detail], kind, standingBatches[haze][kind][detail]);
      }
    }
  }
  floorRuns.clear();
  for (int kind = 0; kind < kMeshKindCount; ++kind) stageFloors(floorOrder[kind], kind);

  visibleSeeThrough.clear();
  for (std::size_t i = 0; i < seeThrough.size(); ++i) {
    SeeThrough& entry = seeThrough[i];
    if (!visible(frustum, entry.mesh, entry.instance)) continue;
    entry.distance = glm::distance(centreOf(entry.instance), camera.position);
    visibleSeeThrough.push_back(i);
  }
  std::sort(visibleSeeThrough.begin(), visibleSeeThrough.end(),
            [this](std::size_t a, std::size_t b) { return seeThrough[a].distance > seeThrough[b].distance; });
  for (std::size_t i : visibleSeeThrough) staging.push_back(seeThrough[i].instance);

  visibleShadows.clear();
  for (const ShadowInstance& shadow : shadows) {
    if (frustum.intersectsSphere(glm::vec3(shadow.centreRadius), shadow.centreRadius.w)) visibleShadows.push_back(shadow);
  }
  stats.culled = stats.submitted - int(staging.size());
}

void Renderer::State::setMeshUniforms(const ShaderProgram& p, const glm::mat4& viewProjection) const {
  p.use();
  glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(p.uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  const glm::vec3 toSun = -glm::normalize(lighting.sunDirection);
  glUniform3fv(p.uniform("uToSun"), 1, glm::value_ptr(toSun));
  glUniform3fv(p.uniform("uSunColour"), 1, glm::value_ptr(lighting.sunColour));
  glUniform3fv(p.uniform("uAmbientSky"), 1, glm::value_ptr(lighting.ambientSkyColour));
  glUniform3fv(p.uniform("uAmbientGround"), 1, glm::value_ptr(lighting.ambientGroundColour));
  glUniform3fv(p.uniform("uFogColour"), 1, glm::value_ptr(lighting.skyHorizonColour));
  setFogRange(p);
}

// Without fog the range moves out of reach instead of the shaders growing a switch.
void Renderer::State::setFogRange(const ShaderProgram& p) const {
  const glm::vec2 range = options.fog ? glm::vec2(lighting.fogStart, lighting.fogEnd) : glm::vec2(1e30f, 2e30f);
  glUniform2f(p.uniform("uFogRange"), range.x, range.y);
}

void Renderer::State::stage(std::vector<DrawOrder>& order, int kind, Batch& batch) {
  std::sort(order.begin(), order.end());
  batch.first = staging.size();
  for (const DrawOrder& entry : order) staging.push_back(solid[kind][entry.index]);
  batch.count = staging.size() - batch.first;
}

// Floors keep their order whichever shader draws them: one draw per run of the same shader.
void Renderer::State::stageFloors(std::vector<DrawOrder>& order, int kind) {
  std::sort(order.begin(), order.end());
  for (const DrawOrder& entry : order) {
    if (floorRuns.empty() || floorRuns.back().kind != kind || floorRuns.back().hazeFree != entry.hazeFree) {
      floorRuns.push_back({kind, entry.hazeFree, {staging.size(), 0}});
    }
    staging.push_back(solid[kind][entry.index]);
    floorRuns.back().batch.count += 1;
  }
}

// A round shape drawn coarser where its facets would be narrower than a pixel's width apart
// anyway: how far the coarse outline falls inside the true one, at that size on screen.
MeshDetail Renderer::State::detailFor(MeshKind mesh, const MeshInstance& instance, float distance) const {
  if (mesh == MeshKind::Box || mesh == MeshKind::Plane) return MeshDetail::Full;
  // Around the axis for the lathed shapes; a ball is as wide as its largest scale.
  const float across = mesh == MeshKind::Sphere ? largestScale(instance)
                                                : std::max(glm::length(glm::vec3(instance.model[0])),
                                                           glm::length(glm::vec3(instance.model[2])));
  const float pixels = 0.5f * across * pixelsPerUnit / (camera.orthographic ? 1.0f : std::max(distance, camera.nearPlane));
  if (pixels < kTinyBelowPixels) return MeshDetail::Tiny;
  if (pixels < kCoarseBelowPixels) return MeshDetail::Coarse;
  return MeshDetail::Full;
}

void Renderer::State::drawBatch(int kind, MeshDetail detail, const Batch& batch) {
  if (batch.count == 0) return;
  const GpuMesh& mesh = meshes[kind][std::size_t(detail)];
  bindInstances(mesh, instanceBuffer, batch.first * sizeof(MeshInstance), sizeof(MeshInstance));
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(batch.count));
  stats.drawCalls += 1;
  stats.triangles += mesh.triangleCount() * int(batch.count);
}

// The haze-free things first: they are the near ones.
void Renderer::State::drawSolid(const glm::mat4& viewProjection) {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (std::size_t haze = 0; haze < standingBatches.size(); ++haze) {
    setMeshUniforms(haze == 0 ? hazeFreeProgram : meshProgram, viewProjection);
    for (int kind = 0; kind < kMeshKindCount; ++kind) {
      for (int detail = 0; detail < kMeshDetailCount; ++detail) {
        drawBatch(kind, MeshDetail(detail), standingBatches[haze][kind][detail]);
      }
    }
  }
  bool hazeFreeInUse = false;  // the fogged shader is the one in use after the standing ones
  for (const FloorRun& run : floorRuns) {
    if (run.hazeFree != hazeFreeInUse) {
      setMeshUniforms(run.hazeFree ? hazeFreeProgram : meshProgram, viewProjection);
      hazeFreeInUse = run.hazeFree;
    }
    drawBatch(run.kind, MeshDetail::Full, run.batch);
  }
}

// Where the sky can show at all, as a scissor box in GL's pixels; false where nothing of
// it can. A level floor the camera is above, reaching a distance `reach` round it, hides every
// ray that meets it nearer than that: those are the pixels whose points at a view depth
// `depth` (chosen so every such point lies within `reach`) are below the floor's top. At a
// fixed depth a point's height is linear across the screen, so what is left for the sky is
// the screen on one side of a line. The sky's shading does not change, only where it runs:
// on a software renderer its per-block depth test costs even where the ground hides it.
bool Renderer::State::skyBounds(const glm::mat4& inverse, std::array<int, 4>& box) const {
  // The pass's viewport, which applyViewport also made the scissor box, in GL's pixels.
  std::array<GLint, 4> scissor{};
  glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
  box = {scissor[0], scissor[1], scissor[0] + scissor[2], scissor[1] + scissor[3]};
  if (camera.orthographic) return true;
  const std::array<glm::vec2, 4> corners = {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)};
  const float n = camera.nearPlane;
  const float f = camera.farPlane;
  const auto pointAt = [&](float x, float y, float depth) {
    const float z = (f + n) / (f - n) - 2.0f * f * n / ((f - n) * depth);
    const glm::vec4 p = inverse * glm::vec4(x, y, z, 1.0f);
    return glm::vec3(p) / p.w;
  };
  // How far the farthest screen corner's point lies, per unit of view depth.
  const float probe = 0.5f * f;
  float farthest = 0.0f;
  for (const glm::vec2 corner : corners) {
    farthest = std::max(farthest, glm::distance(pointAt(corner.x, corner.y, probe), camera.position) / probe);
  }
  // Per floor: the line's height at three corners (g = 0 on it, the sky where g > 0).
  float bestArea = std::numeric_limits<float>::infinity();
  for (int kind : {int(MeshKind::Box), int(MeshKind::Plane)}) {
    for (const DrawOrder& entry : floorOrder[kind]) {
      float top = 0.0f;
      float reach = 0.0f;
      if (!floorUnderCamera(MeshKind(kind), solid[kind][entry.index], camera.position, top, reach)) continue;
      // Too low, and the floor's nearest points would fall inside the near plane.
      if ((camera.position.y - top) < 2.0f * n * farthest) continue;
      const float depth = std::min(probe, reach / farthest);
      if (depth <= 2.0f * n) continue;
      const float g00 = pointAt(-1, -1, depth).y - top;
      const float gx = 0.5f * (pointAt(1, -1, depth).y - top - g00);
      const float gy = 0.5f * (pointAt(-1, 1, depth).y - top - g00);
      const auto g = [&](glm::vec2 p) { return g00 + gx * (p.x + 1.0f) + gy * (p.y + 1.0f); };
      // The screen's corners on the sky's side, and where its edges cross the line.
      glm::vec2 low(std::numeric_limits<float>::infinity());
      glm::vec2 high(-std::numeric_limits<float>::infinity());
      for (std::size_t i = 0; i < corners.size(); ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % corners.size()];
        const float ga = g(a);
        const float gb = g(b);
        if (ga > 0.0f) {
          low = glm::min(low, a);
          high = glm::max(high, a);
        }
        if ((ga > 0.0f) != (gb > 0.0f)) {
          const glm::vec2 cross = a + (b - a) * (ga / (ga - gb));
          low = glm::min(low, cross);
          high = glm::max(high, cross);
        }
      }
      const float area = low.x > high.x ? 0.0f : (high.x - low.x) * (high.y - low.y);
      if (area >= bestArea) continue;
      bestArea = area;
      if (low.x > high.x) {
        box = {0, 0, 0, 0};
        continue;
      }
      // A pixel more on each side keeps the rounding of the line's ends on the safe side.
      const auto toPixel = [](float ndc, int origin, int size) { return float(origin) + (ndc + 1.0f) * 0.5f * float(size); };
      box = {std::max(scissor[0], int(std::floor(toPixel(low.x, scissor[0], scissor[2]))) - 2),
             std::max(scissor[1], int(std::floor(toPixel(low.y, scissor[1], scissor[3]))) - 2),
             std::min(scissor[0] + scissor[2], int(std::ceil(toPixel(high.x, scissor[0], scissor[2]))) + 2),
             std::min(scissor[1] + scissor[3], int(std::ceil(toPixel(high.y, scissor[1], scissor[3]))) + 2)};
    }
  }
  return box[2] > box[0] && box[3] > box[1];
}

void Renderer::State::drawSky(const glm::mat4& viewProjection) const {
  const glm::mat4 inverse = glm::inverse(viewProjection);
  std::array<int, 4> box{};
  if (!skyBounds(inverse, box)) return;
  glScissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
  const ShaderProgram& p = skyProgram;
  p.use();
  glUniformMatrix4fv(p.uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverse));
  glUniform3fv(p.uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  glUniform3fv(p.uniform("uTopColour"), 1, glm::value_ptr(lighting.skyTopColour));
  glUniform3fv(p.uniform("uHorizonColour"), 1, glm::value_ptr(lighting.skyHorizonColour));
  const glm::vec3 toSun = -glm::normalize(lighting.sunDirection);
  glUniform3fv(p.uniform("uToSun"), 1, glm::value_ptr(toSun));
  glUniform3fv(p.uniform("uSunColour"), 1, glm::value_ptr(lighting.sunColour));
  // Drawn after the solids, only where nothing else is: the far plane passes LEQUAL.
  glDepthMask(GL_FALSE);
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(skyArray);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthFunc(GL_LESS);
  applyViewport(viewport);
}

void Renderer::State::drawShadows(const glm::mat4& viewProjection) {
  if (visibleShadows.empty()) return;
  uploadStream(shadowBuffer, shadowCapacity, visibleShadows.data(), visibleShadows.size() * sizeof(ShadowInstance));
  const ShaderProgram& p = shadowProgram;
  p.use();
  glUniformMatrix4fv(p.uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(p.uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  setFogRange(p);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);
  glBindVertexArray(shadowArray);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(visibleShadows.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats.drawCalls += 1;
  stats.triangles += 2 * int(visibleShadows.size());
}

// One draw per run of the same mesh in back-to-front order: see-through things are few,
// and drawing them in order matters more than batching them.
void Renderer::State::drawSeeThrough() {
  if (visibleSeeThrough.empty()) return;
  meshProgram.use();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::size_t first = staging.size() - visibleSeeThrough.size();
  std::size_t run = 0;
  for (std::size_t i = 0; i < visibleSeeThrough.size(); i += run) {
    const MeshKind kind = seeThrough[visibleSeeThrough[i]].mesh;
    run = 1;
    while (i + run < visibleSeeThrough.size() && seeThrough[visibleSeeThrough[i + run]].mesh == kind) ++run;
    const GpuMesh& mesh = meshes[std::size_t(kind)][0];
    bindInstances(mesh, instanceBuffer, (first + i) * sizeof(MeshInstance), sizeof(MeshInstance));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, GLsizei(run));
    stats.drawCalls += 1;
    stats.triangles += mesh.triangleCount() * int(run);
  }
  glDepthMask(GL_TRUE);
}

std::unique_ptr<Renderer> Renderer::create(std::string& error, ShaderDialect dialect) {
  auto state = std::make_unique<State>();
  if (!state->build(dialect, error)) return nullptr;
  return std::unique_ptr<Renderer>(new Renderer(std::move(state)));
}

Renderer::Renderer(std::unique_ptr<State> state) : state_(std::move(state)) {}
Renderer::~Renderer() = default;

void Renderer::setLighting(const Lighting& lighting) { state_->lighting = lighting; }
const Lighting& Renderer::lighting() const { return state_->lighting; }
const FrameStats& Renderer::stats() const { return state_->stats; }
void Renderer::setCamera(const Camera& camera) { state_->camera = camera; }

void Renderer::beginFrame(const Viewport& viewport, const PassOptions& options) {
  State& s = *state_;
  s.viewport = viewport;
  s.options = options;
  for (std::vector<MeshInstance>& list : s.solid) list.clear();
  s.seeThrough.clear();
  s.shadows.clear();
}

void Renderer::submit(MeshKind mesh, const glm::mat4& model, const glm::vec4& colour, Shading shading) {
  const std::size_t kind = std::size_t(mesh);
  if (kind >= std::size_t(kMeshKindCount)) return;
  if (colour.a < 0.999f) {
    state_->seeThrough.push_back({mesh, 0.0f, makeInstance(model, colour, shading)});
  } else {
    state_->solid[kind].push_back(makeInstance(model, colour, shading));
  }
}

void Renderer::submitBlobShadow(const glm::vec3& groundPosition, float radius, float strength) {
  if (radius <= 0.0f || strength <= 0.0f) return;
  const glm::vec3 lifted = groundPosition + glm::vec3(0.0f, kShadowLift, 0.0f);
  state_->shadows.push_back({glm::vec4(lifted, radius), std::min(strength, 1.0f)});
}

void Renderer::endFrame() {
  State& s = *state_;
  s.stats = FrameStats{};
  for (const std::vector<MeshInstance>& list : s.solid) s.stats.submitted += int(list.size());
  s.stats.submitted += int(s.seeThrough.size());
  if (s.viewport.width <= 0 || s.viewport.height <= 0) return;

  const glm::mat4 viewProjection = s.camera.projectionMatrix(s.viewport.aspect()) * s.camera.viewMatrix();
  const float halfHeight = s.camera.orthographic
                               ? s.camera.orthographicHalfHeight
                               : std::tan(glm::radians(s.camera.verticalFovDegrees) * 0.5f);
  s.pixelsPerUnit = 0.5f * float(s.viewport.height) / std::max(halfHeight, 1e-6f);
  s.fogStart = s.options.fog ? s.lighting.fogStart : std::numeric_limits<float>::infinity();
  s.gatherVisible(Frustum(viewProjection));
  uploadStream(s.instanceBuffer, s.instanceCapacity, s.staging.data(), s.staging.size() * sizeof(MeshInstance));

  applyViewport(s.viewport);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  GLbitfield clearBits = GL_DEPTH_BUFFER_BIT;
  if (s.options.clearColour) {
    const glm::vec4 c = *s.options.clearColour;
    glClearColor(c.r, c.g, c.b, c.a);
    clearBits |= GL_COLOR_BUFFER_BIT;
  }
  glClearDepth(1.0);
  glClear(clearBits);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);

  s.drawSolid(viewProjection);
  if (s.options.drawSky) s.drawSky(viewProjection);
  s.drawShadows(viewProjection);
  s.setMeshUniforms(s.meshProgram, viewProjection);
  s.drawSeeThrough();

  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace platform::render
