/*
 * Leaves frame time out, so the spin's pace follows the frame rate.
 */
#include "game/props/rotate.h"

namespace game {
namespace {

constexpr float kDegreesPerFrame = -50.f;

}  // namespace

void Rotate::describe(platform::TypeBuilder<Rotate>&) {}

void Rotate::Update() { transform().rotateSelf(platform::Vec3(kDegreesPerFrame, 0.f, 0.f)); }

}  // namespace game
