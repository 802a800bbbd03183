#pragma once
// What the scene tells the renderer: an object's mesh and its own material colour, the
// cameras, and the look of the sky. The game changes these; drawing reads them.
#include <string>

#include "platform/core/core.h"

namespace platform {

// A generated mesh ("box", "cylinder", "cone", "sphere", "capsule", "plane") drawn with
// the object's transform (scale included) in this object's own colour. Changing the
// colour affects only this object.
class MeshRenderer : public Behaviour {
 public:
  static void describe(TypeBuilder<MeshRenderer>& type);
  std::string mesh = "box";
  Color color{0.8f, 0.8f, 0.8f, 1.f};
  bool castShadow = false;  // a soft blob under cars and characters
  bool unlit = false;       // the colour as given, without sun or shade: lamps, siren lights, road paint
};

// A camera; among the shown ones, the highest depth draws the screen. A camera with a
// viewport smaller than the screen (the minimap) draws into its corner instead.
class Camera : public Behaviour {
 public:
  static void describe(TypeBuilder<Camera>& type);
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 600.f;
  float depth = 0.f;
  bool orthographic = false;
  float orthographicSize = 40.f;  // half height in metres, for a top-down map
  // x y width height in 0..1 of the screen; the default fills it.
  // The origin is measured from the screen's bottom-left corner, y up.
  Vec3 viewportOrigin{0.f, 0.f, 0.f};
  Vec3 viewportSize{1.f, 1.f, 0.f};
  bool overlay = false;  // drawn over the main camera's picture (minimap), not instead of it
};

// The sky, the sun and the fog of a scene (one per scene; defaults when absent).
class Environment : public Behaviour {
 public:
  static void describe(TypeBuilder<Environment>& type);
  Color skyTop{0.33f, 0.58f, 0.93f, 1.f};
  Color skyHorizon{0.78f, 0.88f, 0.98f, 1.f};
  Vec3 sunDirection{-0.4f, -1.f, -0.3f};
  Color sunColor{1.f, 0.96f, 0.88f, 1.f};
  Color ambient{0.42f, 0.46f, 0.55f, 1.f};
  float fogStart = 120.f;
  float fogEnd = 450.f;
};

void registerRenderComponentTypes(Registry& registry);

}  // namespace platform
