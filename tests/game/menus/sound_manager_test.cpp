// The volume slider: the stored volume reaches the slider at start-up, and through the
// slider's notification the global volume and the store.
#include <optional>

#include "game/menus/sound_manager.h"
#include "menu_test_world.h"

namespace {

using game::SoundManager;
using platform::AudioListener;
using platform::Slider;

class SoundManagerTest : public menu_test::MenuTest {
 protected:
  // A slider from 0 to 1 at `initial`, its change bound to ChangeVolume, wired as the scene
  // file wires it (through the registry). Start-up runs on the first frame.
  void startWithSlider(float initial) {
    platform::Scene& scene = world.emptyScene("MainMenu");
    manager = &scene.createObject("SoundManager").addComponent<SoundManager>();
    slider = &scene.createObject("VolumeSlider").addComponent<Slider>();
    slider->setValueWithoutNotify(initial);
    slider->onValueChanged = {platform::Binding{manager, "ChangeVolume", 0, {}}};
    const platform::FieldInfo* field = manager->type().field("volumeslider");
    ASSERT_NE(field, nullptr);
    field->set(manager, platform::Value(static_cast<platform::Behaviour*>(slider)));
    world.frames(1);
  }

  std::optional<float> storedVolume() const {
    if (!store->has("musicvolume")) return std::nullopt;
    return store->getFloat("musicvolume");
  }

  SoundManager* manager = nullptr;
  Slider* slider = nullptr;
};

struct StartCase {
  const char* name;
  std::optional<float> stored;  // nullopt: a first run
  float sliderInitial;
  float volumeBefore;
  float sliderAfter;
  float volumeAfter;
  float storedAfter;
};

class VolumeStartTest : public SoundManagerTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(VolumeStartTest, PutsTheSliderAtTheStoredVolume) {
  const StartCase& c = GetParam();
  if (c.stored) store->setFloat("musicvolume", *c.stored);
  AudioListener::setVolume(c.volumeBefore);
  startWithSlider(c.sliderInitial);
  EXPECT_FLOAT_EQ(slider->value(), c.sliderAfter);
  EXPECT_FLOAT_EQ(AudioListener::volume(), c.volumeAfter);
  ASSERT_TRUE(storedVolume());
  EXPECT_FLOAT_EQ(*storedVolume(), c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    StoredVolumes, VolumeStartTest,
    ::testing::Values(
        // First run: 1.0 is stored, and the slider moving to it applies it.
        StartCase{"first_run", std::nullopt, 0.5f, 0.2f, 1.f, 1.f, 1.f},
        // First run on a slider already at 1: stored, but nothing moved, so nothing applied.
        StartCase{"first_run_slider_full", std::nullopt, 1.f, 0.2f, 1.f, 0.2f, 1.f},
        StartCase{"stored_0_35", 0.35f, 1.f, 1.f, 0.35f, 0.35f, 0.35f},
        // Stored equals the slider: no notification, the global volume keeps its value.
        StartCase{"stored_equals_slider", 1.f, 1.f, 0.6f, 1.f, 0.6f, 1.f},
        // Out of range: the slider clamps, and the clamped value replaces the stored one.
        StartCase{"stored_above_range", 1.7f, 0.5f, 0.5f, 1.f, 1.f, 1.f},
        StartCase{"stored_below_range", -0.5f, 1.f, 1.f, 0.f, 0.f, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, SlidingToZeroSilencesAndIsStored) {
  store->setFloat("musicvolume", 0.8f);
  startWithSlider(1.f);
  ASSERT_TRUE(slider->slide(0.f));
  EXPECT_EQ(AudioListener::volume(), 0.f);
  EXPECT_EQ(storedVolume(), 0.f);
  world.frames(30);
  EXPECT_EQ(AudioListener::volume(), 0.f) << "silent until the slider moves again";
  ASSERT_TRUE(slider->slide(0.45f));
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.45f);
  EXPECT_FLOAT_EQ(*storedVolume(), 0.45f);
}

TEST_F(SoundManagerTest, WithoutASliderItLogsAndLeavesTheVolumeAlone) {
  AudioListener::setVolume(0.3f);
  world.emptyScene("MainMenu").createObject("SoundManager").addComponent<SoundManager>();
  world.frames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
  EXPECT_EQ(storedVolume(), 1.f) << "the first-run value is still made sure of";
  const std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("/SoundManager"), std::string::npos) << lines[0];
}

}  // namespace
