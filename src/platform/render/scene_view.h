#pragma once
// The scene's 3D side, drawn through the renderer. Each frame it walks the shown objects
// once and turns them into the renderer's plain requests:
//   - the scene's Environment (or the renderer's own afternoon when there is none) is the light;
//   - the shown Camera with the highest depth that is not an overlay draws the screen, with the
//     window's aspect; without one the screen is only sky;
//   - overlay cameras (the minimap) draw afterwards into their corner of the screen, in order of
//     depth, with fog and sky off over a plain backdrop;
//   - every shown, enabled MeshRenderer is submitted with its object's world matrix and its own
//     colour, lit or unlit; one that casts a shadow gets a blob on the ground below it.
// Once the largest frame has been seen, a frame allocates nothing.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/core.h"
#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/gl_target.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_components.h"
#include "platform/render/viewport.h"

namespace platform::render {

// The backdrop a minimap clears to before drawing: the muted green of a paper map.
inline const glm::vec4 kOverlayBackdrop{0.42f, 0.52f, 0.40f, 1.0f};

// An Environment as the renderer's light. The scene's one ambient colour lights from the sky and
// from the ground alike, and the sun is halved: the renderer's shading expects sun plus ambient
// near 1, where the component's sun colour alone is near white.
Lighting lightingFor(const platform::Environment& environment);

// A camera component's rectangle of `screen` (window pixels from the top-left). The component
// measures its viewport from the screen's bottom-left corner, y up, in 0..1 of the screen.
Viewport cameraViewport(const platform::Camera& camera, const Viewport& screen);

// The renderer's camera at the component's object, with its lens.
Camera renderCamera(const platform::Camera& camera);

struct SceneDrawStats {
  int passes = 0;      // the main pass plus one per overlay camera
  int meshes = 0;      // mesh renderers submitted to each pass
  int shadows = 0;
  int drawCalls = 0;   // over every pass of the frame
  int triangles = 0;
};

class SceneView {
 public:
  // Draws `scene` into `screen` (normally the window's full viewport). When something opaque
  // will cover the whole screen (`seen` false), it only readies the scene and finds where the
  // minimaps would lie, and draws nothing.
  void draw(Scene& scene, Renderer& renderer, const Viewport& screen, bool seen = true);

  const SceneDrawStats& stats() const { return stats_; }
  // The main camera's pass draws at this fraction of its pixels' width and height (0.25..1)
  // and is stretched into place; minimaps and the UI keep every pixel.
  void setRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  // Where the last frame's overlay cameras drew, for the UI to frame them.
  const std::vector<Viewport>& overlayViewports() const { return overlayViewports_; }

 private:
  struct MeshItem {
    MeshKind kind;
    Shading shading;
    glm::mat4 model;
    glm::vec4 colour;
  };
  struct ShadowItem {
    glm::vec3 position;
    float radius;
    float strength;
  };
  struct OverlayItem {
    const platform::Camera* camera;
    int order;  // scene order, so equal depths keep it
  };

  void collect(Scene& scene);
  void placeOverlays(const Viewport& screen);
  void collectObject(const GameObject& object, int& order);
  void addMesh(const MeshRenderer& mesh);
  void submitMeshes(Renderer& renderer) const;
  void submitShadows(Renderer& renderer) const;
  void placeOnGround(ShadowItem& shadow) const;
  float groundBelow(const glm::vec3& point) const;
  void drawPass(Renderer& renderer, const Viewport& viewport, const platform::Camera* camera,
                const PassOptions& options, bool withShadows);
  void reportUnknownMesh(const MeshRenderer& mesh);

  std::vector<MeshItem> meshes_;
  std::vector<std::size_t> groundPlanes_;  // indices into meshes_ of flat planes shadows fall on
  std::vector<ShadowItem> shadows_;
  std::vector<OverlayItem> overlays_;
  std::vector<Viewport> overlayViewports_;
  std::vector<std::string> reportedMeshes_;
  const platform::Camera* mainCamera_ = nullptr;
  float renderScale_ = 1.f;
  ScaledTarget scaledTarget_;
  const platform::Environment* environment_ = nullptr;
  SceneDrawStats stats_;
};

}  // namespace platform::render
