/*
 * Gives the fields of the mesh, camera and environment components text names, paired with member
 * pointers, so they can be reached by name. Each describe function fills a TypeBuilder for its own
 * class, and a last function adds the three classes to a Registry.
 */
#include "platform/render/scene_components.h"

namespace platform {

// The text is separate from the member: renaming the member leaves the name as it was, and a new
// member stays undescribed until it gets its own line.
void MeshRenderer::describe(TypeBuilder<MeshRenderer>& type) {
  type.field("mesh", &MeshRenderer::mesh)
      .field("color", &MeshRenderer::color)
      .field("castShadow", &MeshRenderer::castShadow)
      .field("unlit", &MeshRenderer::unlit);
}

void Camera::describe(TypeBuilder<Camera>& type) {
  type.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClip", &Camera::nearClip)
      .field("farClip", &Camera::farClip)
      .field("depth", &Camera::depth)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("viewportOrigin", &Camera::viewportOrigin)
      .field("viewportSize", &Camera::viewportSize)
      .field("overlay", &Camera::overlay);
}

void Environment::describe(TypeBuilder<Environment>& type) {
  type.field("skyTop", &Environment::skyTop)
      .field("skyHorizon", &Environment::skyHorizon)
      .field("sunDirection", &Environment::sunDirection)
      .field("sunColor", &Environment::sunColor)
      .field("ambient", &Environment::ambient)
      .field("fogStart", &Environment::fogStart)
      .field("fogEnd", &Environment::fogEnd);
}

void registerRenderComponentTypes(Registry& registry) {
  registry.add<MeshRenderer>("MeshRenderer");
  registry.add<Camera>("Camera");
  registry.add<Environment>("Environment");
}

}  // namespace platform
