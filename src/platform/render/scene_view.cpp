/*
 * Turns a scene into renderer passes. Each draw first walks the object tree into flat lists of
 * meshes, shadows and overlay cameras, and picks one main camera and one environment. Shadows are
 * then dropped onto the ground planes found on the way. The main camera's pass comes first, at
 * reduced size if a render scale is set, and the overlay passes follow in their corners, reusing
 * the same mesh list. The lists and camera pointers are rebuilt on each draw, so they describe
 * just the scene as last collected.
 */
#include "platform/render/scene_view.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "platform/log/log.h"

namespace platform::render {
namespace {

// Of the Environment's sun colour, what reaches a sunlit face (see lightingFor).
constexpr float kSmallestRenderScale = 0.25f;
// Leaves room for the ambient light: with the default environment a face turned to the sun gets
// 0.5 + 0.42 = 0.92 in red and 0.44 + 0.55 = 0.99 in blue, so its colour does not clip.
constexpr float kSunShare = 0.5f;
// A blob shadow's darkness right under its caster, and the height at which it has faded out.
constexpr float kShadowStrength = 0.55f;
constexpr float kShadowFadeHeight = 8.0f;
// A caster's shadow reaches a little past the corners of its footprint: its radius is this
// share of the footprint's diagonal.
constexpr float kShadowReach = 0.6f;

glm::vec3 rgb(const Color& colour) { return {colour.r, colour.g, colour.b}; }

float columnLength(const glm::mat4& m, int column) { return glm::length(glm::vec3(m[column])); }

// A plane whose up axis points nearly straight up is ground a shadow can lie on.
bool isLevelGround(const glm::mat4& model) {
  // Dividing by the length takes the scale out of the test, and 0.95 allows a tilt of about 18
  // degrees. A plane turned upside down has a negative y and fails; one with a zero up axis is
  // refused before the division.
  const glm::vec3 up = glm::vec3(model[1]);
  const float length = glm::length(up);
  return length > 0.0f && up.y / length > 0.95f;
}

}  // namespace

Lighting lightingFor(const platform::Environment& environment) {
  Lighting lighting;
  // A direction too short to normalize keeps the default of Lighting.
  if (glm::length(environment.sunDirection) > 1e-4f) lighting.sunDirection = glm::normalize(environment.sunDirection);
  lighting.sunColour = rgb(environment.sunColor) * kSunShare;
  lighting.ambientSkyColour = rgb(environment.ambient);
  lighting.ambientGroundColour = rgb(environment.ambient);
  lighting.skyTopColour = rgb(environment.skyTop);
  lighting.skyHorizonColour = rgb(environment.skyHorizon);
  lighting.fogStart = std::max(environment.fogStart, 0.0f);
  // The end stays at least one unit past the start, because the shaders' smoothstep is undefined
  // when its edges meet. A start of -10 and an end of 0 become 0 and 1.
  lighting.fogEnd = std::max(environment.fogEnd, lighting.fogStart + 1.0f);
  return lighting;
}

// Converts bottom-left fractions to top-left pixels, cutting the size to what is left beyond the
// origin. On a 1280 by 720 screen at 0,0, origin (0.75, 0.05) and size (0.2, 0.3) give x 960, y
// 468, width 256, height 216.
Viewport cameraViewport(const platform::Camera& camera, const Viewport& screen) {
  const float w = float(screen.width);
  const float h = float(screen.height);
  const float left = std::clamp(camera.viewportOrigin.x, 0.0f, 1.0f);
  const float bottom = std::clamp(camera.viewportOrigin.y, 0.0f, 1.0f);
  const float width = std::clamp(camera.viewportSize.x, 0.0f, 1.0f - left);
  const float height = std::clamp(camera.viewportSize.y, 0.0f, 1.0f - bottom);
  Viewport viewport;
  viewport.x = screen.x + int(std::lround(left * w));
  viewport.y = screen.y + int(std::lround((1.0f - bottom - height) * h));
  viewport.width = int(std::lround(width * w));
  viewport.height = int(std::lround(height * h));
  return viewport;
}

// Takes the scene's camera component and returns the renderer's own Camera. The limits keep the
// projection valid: near above zero, far beyond near, and an angle short of 180 degrees.
Camera renderCamera(const platform::Camera& camera) {
  const Transform& transform = camera.transform();
  Camera lens;
  lens.position = transform.position();
  lens.rotation = transform.rotation();
  lens.verticalFovDegrees = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  lens.nearPlane = std::max(camera.nearClip, 0.001f);
  lens.farPlane = std::max(camera.farClip, lens.nearPlane + 0.01f);
  lens.orthographic = camera.orthographic;
  lens.orthographicHalfHeight = std::max(camera.orthographicSize, 0.01f);
  return lens;
}

void SceneView::draw(Scene& scene, Renderer& renderer, const Viewport& screen, bool seen) {
  scene.prepareDraw();
  collect(scene);
  // Cleared before the passes, since drawPass adds to these totals.
  stats_ = SceneDrawStats{};
  stats_.meshes = int(meshes_.size());
  stats_.shadows = int(shadows_.size());
  renderer.setLighting(environment_ ? lightingFor(*environment_) : Lighting{});

  const Viewport mainViewport = mainCamera_ ? cameraViewport(*mainCamera_, screen) : screen;
  // An unseen scene draws nothing, but its lists and overlay corners are still brought up to date.
  if (!seen) {
    placeOverlays(screen);
    return;
  }
  const glm::ivec2 scaled(std::max(1, int(std::lround(float(mainViewport.width) * renderScale_))),
                          std::max(1, int(std::lround(float(mainViewport.height) * renderScale_))));
  const bool shrunk = scaled.x < mainViewport.width || scaled.y < mainViewport.height;
  // If the smaller target cannot be bound, the pass is drawn straight at full size. The target has
  // its own origin, hence the viewport at 0,0; present then puts the picture in the main viewport.
  if (shrunk && scaledTarget_.bind(scaled)) {
    drawPass(renderer, Viewport{0, 0, scaled.x, scaled.y}, mainCamera_, PassOptions{}, true);
    scaledTarget_.present(mainViewport);
  } else {
    drawPass(renderer, mainViewport, mainCamera_, PassOptions{}, true);
  }

  // Must precede the loop, which reads both overlay lists by the same index.
  placeOverlays(screen);
  PassOptions overlay;
  overlay.drawSky = false;
  overlay.fog = false;
  overlay.clearColour = kOverlayBackdrop;
  for (std::size_t i = 0; i < overlayViewports_.size(); ++i) {
    // A map from above reads better without blobs.
    drawPass(renderer, overlayViewports_[i], overlays_[i].camera, overlay, false);
  }
}

// Overlay cameras in drawing order, each with its corner of the screen; those with no
// corner to draw in are dropped.
void SceneView::placeOverlays(const Viewport& screen) {
  // Higher depth comes later and so lands on top. Equal depths fall back to scene order, as
  // std::sort does not keep ties in place.
  std::sort(overlays_.begin(), overlays_.end(), [](const OverlayItem& a, const OverlayItem& b) {
    if (a.camera->depth != b.camera->depth) return a.camera->depth < b.camera->depth;
    return a.order < b.order;
  });
  overlayViewports_.clear();
  std::size_t kept = 0;
  for (const OverlayItem& item : overlays_) {
    const Viewport corner = cameraViewport(*item.camera, screen);
    if (corner.width <= 0 || corner.height <= 0) continue;
    overlayViewports_.push_back(corner);
    // Packs the kept items forward in the same vector; kept never passes the item being read, so
    // no unread item is overwritten.
    overlays_[kept++] = item;
  }
  overlays_.erase(overlays_.begin() + std::ptrdiff_t(kept), overlays_.end());
}

// Values outside the range are clamped, so 0.1 becomes 0.25; NaN and infinity give full size.
void SceneView::setRenderScale(float scale) {
  renderScale_ = std::isfinite(scale) ? std::clamp(scale, kSmallestRenderScale, 1.f) : 1.f;
}

// Without a camera the pass still runs, with a default one and no meshes, so the viewport is
// cleared and can get its sky. Renderer stats cover a single pass and are read after endFrame.
void SceneView::drawPass(Renderer& renderer, const Viewport& viewport, const platform::Camera* camera,
                         const PassOptions& options, bool withShadows) {
  renderer.beginFrame(viewport, options);
  renderer.setCamera(camera ? renderCamera(*camera) : Camera{});
  if (camera) {
    submitMeshes(renderer);
    if (withShadows) submitShadows(renderer);
  }
  renderer.endFrame();
  ++stats_.passes;
  stats_.drawCalls += renderer.stats().drawCalls;
  stats_.triangles += renderer.stats().triangles;
}

void SceneView::collect(Scene& scene) {
  meshes_.clear();
  groundPlanes_.clear();
  shadows_.clear();
  overlays_.clear();
  mainCamera_ = nullptr;
  environment_ = nullptr;
  int order = 0;
  for (const GameObject* root : scene.roots()) collectObject(*root, order);
  // Waits for the whole walk, because a caster may come before its ground in the tree.
  for (ShadowItem& shadow : shadows_) placeOnGround(shadow);
}

// Visits an object's components before its children. On equal depth the camera met first stays the
// main one, and the first environment met wins.
void SceneView::collectObject(const GameObject& object, int& order) {
  if (!object.activeInHierarchy()) return;  // nothing below a hidden object is shown either
  for (const auto& component : object.components()) {
    if (component->destroyed() || !component->enabled()) continue;
    const Behaviour* behaviour = component.get();
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(behaviour)) {
      addMesh(*mesh);
    } else if (const auto* camera = dynamic_cast<const platform::Camera*>(behaviour)) {
      const int at = order++;
      if (camera->overlay) {
        overlays_.push_back({camera, at});
      } else if (!mainCamera_ || camera->depth > mainCamera_->depth) {
        mainCamera_ = camera;
      }
    } else if (const auto* environment = dynamic_cast<const platform::Environment*>(behaviour)) {
      if (!environment_) environment_ = environment;
    }
  }
  for (const Transform* child : object.transform().children()) collectObject(child->gameObject(), order);
}

void SceneView::addMesh(const MeshRenderer& mesh) {
  const std::optional<MeshKind> kind = meshKindFromName(mesh.mesh);
  if (!kind) {
    reportUnknownMesh(mesh);
    return;
  }
  const glm::mat4 model = mesh.transform().localToWorld();
  meshes_.push_back({*kind, mesh.unlit ? Shading::Unlit : Shading::Lit, model, mesh.color});
  // Kept as an index, since a pointer would dangle when meshes_ grows.
  if (*kind == MeshKind::Plane && isLevelGround(model)) groundPlanes_.push_back(meshes_.size() - 1);
  if (mesh.castShadow) {
    // Columns 0 and 2 hold the scaled x and z axes. A 2 by 4 footprint gives 0.6 * 4.47 = 2.68, a
    // little beyond its corners at 2.24.
    const float radius = kShadowReach * std::hypot(columnLength(model, 0), columnLength(model, 2));
    shadows_.push_back({glm::vec3(model[3]), radius, kShadowStrength});
  }
}

// A shadow lies on the ground under its caster and fades as the caster rises above it.
void SceneView::placeOnGround(ShadowItem& shadow) const {
  // Replaces the caster's height and the starting strength set by addMesh. Two metres up leaves
  // 0.55 * 0.75 = 0.41.
  const float ground = groundBelow(shadow.position);
  const float height = shadow.position.y - ground;
  shadow.position.y = ground;
  shadow.strength = kShadowStrength * std::clamp(1.0f - height / kShadowFadeHeight, 0.0f, 1.0f);
}

// The highest level plane under `point` (and not above it); the world's floor, y = 0, when none.
float SceneView::groundBelow(const glm::vec3& point) const {
  float best = 0.0f;
  bool found = false;
  for (std::size_t index : groundPlanes_) {
    const glm::mat4& model = meshes_[index].model;
    // In the plane's own space its edges lie at 0.5 whatever its scale or turn. For a plane 20
    // wide centred at x = 10, x = 18 maps to 0.4 and counts, while x = 25 maps to 0.75 and is
    // skipped.
    const glm::vec4 local = glm::inverse(model) * glm::vec4(point.x, point.y, point.z, 1.0f);
    if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) continue;
    const float height = (model * glm::vec4(local.x, 0.0f, local.z, 1.0f)).y;
    // The centimetre of slack keeps ground level with the caster from being lost to rounding.
    if (height > point.y + 0.01f) continue;
    // The found flag lets a plane below zero replace the starting 0.
    if (!found || height > best) best = height;
    found = true;
  }
  return best;
}

void SceneView::submitMeshes(Renderer& renderer) const {
  for (const MeshItem& item : meshes_) renderer.submit(item.kind, item.model, item.colour, item.shading);
}

void SceneView::submitShadows(Renderer& renderer) const {
  for (const ShadowItem& shadow : shadows_) {
    renderer.submitBlobShadow(shadow.position, shadow.radius, shadow.strength);
  }
}

// Logs a name once per SceneView, with the path of the first object using it. The list outlives
// collect, or the message would repeat on each draw.
void SceneView::reportUnknownMesh(const MeshRenderer& mesh) {
  if (std::find(reportedMeshes_.begin(), reportedMeshes_.end(), mesh.mesh) != reportedMeshes_.end()) return;
  reportedMeshes_.push_back(mesh.mesh);
  debugLog("render: " + mesh.gameObject().path() + ": MeshRenderer.mesh '" + mesh.mesh +
           "' is no mesh (box, cylinder, cone, sphere, capsule, plane); not drawn");
}

}  // namespace platform::render
