#include "platform/render/renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// Where an instance comes in the solid pass: floors by their top, highest first, then
// everything nearest first.
struct DrawOrder {
  float belowTop;  // minus the top's height for floors, 0 for the rest
  float nearSide;
  std::size_t index;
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
  std::array<std::array<Batch, kMeshDetailCount>, kMeshKindCount> standingBatches{};
  std::array<Batch, kMeshKindCount> floorBatches{};
  std::vector<std::size_t> visibleSeeThrough;
  // gatherVisible() scratch
  std::array<std::array<std::vector<DrawOrder>, kMeshDetailCount>, kMeshKindCount> standingOrder;
  std::array<std::vector<DrawOrder>, kMeshKindCount> floorOrder;
  float pixelsPerUnit = 0.0f;  // on screen, of something one unit across at one unit away
  std::vector<ShadowInstance> visibleShadows;

  ~State();
  bool build(ShaderDialect dialect, std::string& error);
  void createShadowGeometry();
  bool visible(const Frustum& frustum, MeshKind mesh, const MeshInstance& instance) const;
  void gatherVisible(const Frustum& frustum);
  MeshDetail detailFor(MeshKind mesh, const MeshInstance& instance, float distance) const;
  void stage(std::vector<DrawOrder>& order, int kind, Batch& batch);
  void setMeshUniforms(const glm::mat4& viewProjection) const;
  void setFogRange(const ShaderProgram& program) const;
  void drawBatch(int kind, MeshDetail detail, const Batch& batch);
  void drawSolid();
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
    for (std::vector<DrawOrder>& order : standingOrder[kind]) order.clear();
    floorOrder[kind].clear();
    const float radius = meshes[std::size_t(kind)][0].boundingRadius;
    for (std::size_t i = 0; i < solid[kind].size(); ++i) {
      const MeshInstance& instance = solid[kind][i];
      if (!visible(frustum, MeshKind(kind), instance)) continue;
      const float reach = radius * largestScale(instance);
      const float nearSide = glm::distance(centreOf(instance), camera.position) - reach;
      float top = 0.0f;
      if (isFloor(MeshKind(kind), instance, top)) {
        floorOrder[kind].push_back({-top, nearSide, i});
      } else {
        const MeshDetail detail = detailFor(MeshKind(kind), instance, nearSide);
        standingOrder[kind][std::size_t(detail)].push_back({0.0f, nearSide, i});
      }
    }
  }
  // Nearest first: the depth test then throws away what is hidden before it is shaded,
  // which on a software renderer is most of a frame's cost. Floors go after everything that
  // stands on them, highest first (a road before the ground under it), so the ground is shaded
  // only where nothing covers it instead of under every road, kerb and building.
  for (int kind = 0; kind < kMeshKindCount; ++kind) {
    for (int detail = 0; detail < kMeshDetailCount; ++detail) {
      stage(standingOrder[kind][detail], kind, standingBatches[kind][detail]);
    }
  }
  for (int kind = 0; kind < kMeshKindCount; ++kind) stage(floorOrder[kind], kind, floorBatches[kind]);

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

void Renderer::State::setMeshUniforms(const glm::mat4& viewProjection) const {
  const ShaderProgram& p = meshProgram;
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

void Renderer::State::drawSolid() {
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (int kind = 0; kind < kMeshKindCount; ++kind) {
    for (int detail = 0; detail < kMeshDetailCount; ++detail) drawBatch(kind, MeshDetail(detail), standingBatches[kind][detail]);
  }
  for (int kind = 0; kind < kMeshKindCount; ++kind) drawBatch(kind, MeshDetail::Full, floorBatches[kind]);
}

void Renderer::State::drawSky(const glm::mat4& viewProjection) const {
  const ShaderProgram& p = skyProgram;
  p.use();
  glUniformMatrix4fv(p.uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProjection)));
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

  s.setMeshUniforms(viewProjection);
  s.drawSolid();
  if (s.options.drawSky) s.drawSky(viewProjection);
  s.drawShadows(viewProjection);
  s.setMeshUniforms(viewProjection);
  s.drawSeeThrough();

  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
}

}  // namespace platform::render
