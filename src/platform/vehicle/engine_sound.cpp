/*
 * Keeps a looping engine sound on the object and moves its pitch between idle and top according to
 * speed. Start finds or adds the sound source and sets it up; Update then reads the speed from the
 * CarController, or from the RigidBody when there is no controller.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"

namespace platform {
namespace {

// Pitch changes smaller than this are not worth a call into the mixer.
constexpr float kPitchStep = 0.01f;

}  // namespace

void EngineSound::Start() {
  source_ = gameObject().getComponent<SoundSource>();
  if (!source_) source_ = &gameObject().addComponent<SoundSource>();
  if (source_->clip.name.empty()) source_->clip.name = "engine";
  source_->loop = true;
  source_->volume = volume;
  pitch_ = idlePitch;
  source_->pitch = idlePitch;
  if (!source_->isPlaying()) source_->play();
}

void EngineSound::OnEnable() {
  // A shown car hums again (a hidden object's sounds stop).
  if (source_ && !source_->isPlaying()) source_->play();
}

void EngineSound::Update() {
  if (!source_) return;
  float speed = 0.f;
  if (const CarController* car = gameObject().getComponent<CarController>()) {
    speed = car->CurrentSpeed;
  } else if (const RigidBody* body = gameObject().getComponent<RigidBody>()) {
    speed = body->speed();
  }
  const float share = topSpeed > 0.f ? std::clamp(std::abs(speed) / topSpeed, 0.f, 1.f) : 0.f;
  // With the defaults, 15 m/s is half of topSpeed and gives 0.8 + 1.2 * 0.5 = 1.4.
  const float pitch = idlePitch + (topPitch - idlePitch) * share;
  // Compared with the last pitch sent, not last frame's, so slow changes still add up to an
  // update.
  if (std::abs(pitch - pitch_) < kPitchStep) return;
  pitch_ = pitch;
  source_->setPitch(pitch);
}

void EngineSound::describe(TypeBuilder<EngineSound>& type) {
  type.field("idlePitch", &EngineSound::idlePitch)
      .field("topPitch", &EngineSound::topPitch)
      .field("topSpeed", &EngineSound::topSpeed)
      .field("volume", &EngineSound::volume);
}

}  // namespace platform
