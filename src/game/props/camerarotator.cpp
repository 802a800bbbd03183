/*
 * Scaling by frame time keeps the turn independent of frame rate: 90 over 0.02 s gives 1.8
 * degrees.
 */
#include "game/props/camerarotator.h"

namespace game {

void camerarotator::describe(platform::TypeBuilder<camerarotator>& type) {
  type.field("speed", &camerarotator::speed);
}

void camerarotator::Update() { transform().rotateSelf(platform::Vec3(0.f, speed * platform::Time::deltaTime(), 0.f)); }

}  // namespace game
