#pragma once
// The 3D pass. It knows nothing of the scene graph: whoever walks the scene hands it plain
// requests (a mesh, a model matrix, a colour) between beginFrame and endFrame, and it
// culls, groups and draws them.
//
//   renderer.beginFrame(window.fullViewport());
//   renderer.setCamera(camera);
//   for (each shown MeshRenderer) renderer.submit(kind, worldMatrix, colour);
//   for (each car) renderer.submitBlobShadow(groundPoint, 1.4f, 0.5f);
//   renderer.endFrame();
//
// Several passes make one frame: a minimap is a second beginFrame with a corner viewport
// and its own camera; it clears only its own rectangle. Submissions are culled by bounding
// sphere against the camera's view volume and drawn instanced, a draw call per mesh kind in
// use (and per coarser mesh of a round shape small on screen), so draw calls stay few. The
// order keeps a software renderer's shading low: what stands is drawn nearest first, level
// slabs (ground, roads) after it, highest first, and whatever lies wholly nearer than the
// fog takes a shader without fog. The sky comes after the solids, where the depth test
// leaves it, and only in the part of the screen a level floor under the camera cannot hide
// (the screen on one side of a line). Buffers are kept between frames: once the largest frame
// has been seen, a frame allocates nothing.
//
// Needs the Window's GL context current; destroy it before the Window.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/camera.h"
#include "platform/render/lighting.h"
#include "platform/render/mesh.h"
#include "platform/render/shader_dialect.h"
#include "platform/render/viewport.h"

namespace platform::render {

enum class Shading : std::uint8_t {
  Lit,    // sun, ambient and fog
  Unlit,  // the colour as given, still fogged: lamps, siren lights, road paint
};

struct PassOptions {
  bool drawSky = true;
  bool fog = true;  // off for a map seen from high above
  std::optional<glm::vec4> clearColour;  // fills the viewport first, e.g. a minimap's backdrop
};

struct FrameStats {
  int submitted = 0;  // meshes handed in this pass
  int culled = 0;     // of those, outside the view volume
  int drawCalls = 0;  // mesh batches plus the shadow batch; the sky is not counted
  int triangles = 0;  // drawn by those calls
};

class Renderer {
 public:
  // Null with `error` when a shader does not build.
  static std::unique_ptr<Renderer> create(std::string& error, ShaderDialect dialect = ShaderDialect::Desktop330);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Kept until changed; every pass uses it.
  void setLighting(const Lighting& lighting);
  const Lighting& lighting() const;

  // Starts a pass into `viewport` (window pixels from the top-left): clears its depth, and
  // its colour when the options ask. Drops anything submitted and not drawn.
  void beginFrame(const Viewport& viewport, const PassOptions& options = {});
  void setCamera(const Camera& camera);
  // `colour` alpha below 1 draws see-through, after everything solid, farthest first.
  void submit(MeshKind mesh, const glm::mat4& model, const glm::vec4& colour, Shading shading = Shading::Lit);
  // A soft dark disc lying on the ground at `groundPosition`; strength 0..1 is its darkness
  // at the centre.
  void submitBlobShadow(const glm::vec3& groundPosition, float radius, float strength);
  // Culls, batches and draws the pass.
  void endFrame();

  // Of the last finished pass.
  const FrameStats& stats() const;
  int drawCount() const { return stats().drawCalls; }
  int triangleCount() const { return stats().triangles; }

 private:
  struct State;
  explicit Renderer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace platform::render
