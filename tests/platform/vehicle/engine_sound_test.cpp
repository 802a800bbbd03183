// The engine's hum follows the car's speed.
#include "platform/audio/audio.h"
#include "platform/vehicle/vehicle_world.h"

namespace {

using namespace vehicle_test;

// Fixture with one car that has an EngineSound added to the prefab. The source is looked up after
// two frames, and the fatal assertion in SetUp keeps test bodies from running with a null pointer.
class Engine : public VehicleWorld {
 protected:
  void SetUp() override {
    VehicleWorld::SetUp();
    load(std::string(kGround) +
         R"(, { "name": "Car", "prefab": "car", "components": [ { "type": "EngineSound", "add": true } ] })");
    world.frames(2);
    sound = object("/Car").getComponent<SoundSource>();
    ASSERT_NE(sound, nullptr) << "it brings its own sound source";
  }
  SoundSource* sound = nullptr;
};

TEST_F(Engine, HumsAtIdleStandingAndHigherAtSpeed) {
  EXPECT_EQ(sound->clip.name, "engine");
  EXPECT_TRUE(sound->loop);
  EXPECT_TRUE(sound->isPlaying());
  // Read before the throttle goes on, so the later check measures the rise from this car's own
  // idle.
  const float idle = sound->pitch;
  EXPECT_NEAR(idle, component<EngineSound>("/Car").idlePitch, 0.02f);
  component<CarController>("/Car").setInput({1.f, 0.f, 0.f});
  world.advance(4.0);
  EXPECT_GT(sound->pitch, idle + 0.3f);
}

TEST_F(Engine, HumsAgainWhenTheCarIsShownAgain) {
  object("/Car").setActive(false);
  EXPECT_FALSE(sound->isPlaying());
  object("/Car").setActive(true);
  EXPECT_TRUE(sound->isPlaying());
  // One play from the start and one from being shown again; the same source is reused.
  EXPECT_EQ(sound->plays(), 2);
}

}  // namespace
