// Fingers on widgets: a button fires once per tap released over it, and only when it can;
// a slider follows its finger within range; the topmost widget takes a finger, and a finger
// that lands on nothing goes nowhere.
#include "platform/audio/audio_backend.h"
#include "ui_scene.h"

namespace ui_testing {
namespace {

using platform::ui::PointerPhase;

class UiInputTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    play = &button("Play", {640, 360, 0}, {200, 100, 0});
  }
  platform::Button* play = nullptr;
};

TEST_F(UiInputTest, AButtonFiresOncePerTapReleasedOverIt) {
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 1);
  tapAt({700, 390});
  EXPECT_EQ(play->taps(), 2);
  down({640, 360});
  move({650, 370});
  EXPECT_EQ(play->taps(), 2) << "nothing fires before the finger lifts";
  up({650, 370});
  EXPECT_EQ(play->taps(), 3);
}

// Counts the clips a button press starts.
class ClickCounter : public platform::audio::AudioBackend {
 public:
  platform::audio::VoiceId play(std::string_view clip, bool, float, float) override {
    clips.emplace_back(clip);
    return platform::audio::VoiceId(clips.size());
  }
  void stop(platform::audio::VoiceId) override {}
  void pause(platform::audio::VoiceId) override {}
  void resume(platform::audio::VoiceId) override {}
  bool isPlaying(platform::audio::VoiceId) const override { return false; }
  void setPitch(platform::audio::VoiceId, float) override {}
  void setMasterVolume(float) override {}
  float masterVolume() const override { return 1.f; }
  void update(double) override {}
  std::vector<std::string> clipNames() const override { return {}; }
  std::vector<std::string> clips;
};

TEST_F(UiInputTest, EveryPressClicksAndADeafButtonStaysSilent) {
  ClickCounter audio;
  platform::services().setAudio(&audio);
  tapAt({640, 360});
  play->tap();  // a key or the console presses it as a finger would
  play->interactable = false;
  tapAt({640, 360});
  platform::services().setAudio(nullptr);
  EXPECT_EQ(audio.clips, (std::vector<std::string>{"ui_tap", "ui_tap"}));
}

TEST_F(UiInputTest, AButtonThatCannotBeUsedIsDeaf) {
  play->interactable = false;
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 0);
  play->interactable = true;
  play->gameObject().setActive(false);
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 0);
  play->gameObject().setActive(true);
  play->setEnabled(false);
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 0);
}

TEST_F(UiInputTest, APressThatLeavesBeforeTheReleaseDoesNotFire) {
  down({640, 360});
  move({1000, 600});
  up({1000, 600});
  EXPECT_EQ(play->taps(), 0);
  // Coming back over the button before lifting still counts, as on any phone.
  down({640, 360});
  move({1000, 600});
  move({640, 360});
  up({640, 360});
  EXPECT_EQ(play->taps(), 1);
}

TEST_F(UiInputTest, AFingerThatLandsOnNothingGoesNowhere) {
  down({100, 100});
  move({640, 360});
  up({640, 360});
  EXPECT_EQ(play->taps(), 0);
  EXPECT_FALSE(input.fingerCaptured(0));
}

TEST_F(UiInputTest, ThePressedLookFollowsTheFingerOverTheButton) {
  down({640, 360});
  build();
  EXPECT_TRUE(input.isPressed(layout, *layout.find(play->gameObject().id())));
  move({1000, 600});
  EXPECT_FALSE(input.isPressed(layout, *layout.find(play->gameObject().id())));
  up({1000, 600});
}

TEST_F(UiInputTest, TheTopmostWidgetTakesTheFinger) {
  platform::Button& over = button("Over", {640, 360, 0}, {100, 100, 0});  // a later sibling: drawn on top
  tapAt({640, 360});
  EXPECT_EQ(over.taps(), 1);
  EXPECT_EQ(play->taps(), 0);
  tapAt({560, 360});  // only the first button is there
  EXPECT_EQ(play->taps(), 1);
}

TEST_F(UiInputTest, AnImageOverAButtonCatchesTheFinger) {
  GameObject& cover = widget("Cover", {0.5f, 0.5f, 0}, {400, 400, 0});
  cover.addComponent<platform::Image>();
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 0);
  // A label alone does not catch fingers.
  cover.getComponent<platform::Image>()->setEnabled(false);
  cover.addComponent<platform::TextLabel>().text = "Caption";
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 1);
}

TEST_F(UiInputTest, APressOnAnIconInsideAButtonBelongsToTheButton) {
  GameObject& icon = widget("Icon", {0.5f, 0.5f, 0}, {40, 40, 0}, Vec3(0.0f), &play->gameObject());
  icon.addComponent<platform::Image>().sprite.name = "play";
  tapAt({640, 360});
  EXPECT_EQ(play->taps(), 1);
}

TEST_F(UiInputTest, AButtonHiddenWhileHeldDoesNotFireWhenItComesBack) {
  down({640, 360});
  play->gameObject().setActive(false);
  move({641, 360});
  play->gameObject().setActive(true);
  up({641, 360});
  EXPECT_EQ(play->taps(), 0);
}

TEST_F(UiInputTest, TwoFingersTapTwoButtonsAtOnce) {
  platform::Button& other = button("Other", {200, 200, 0}, {100, 100, 0});
  down({640, 360}, 1);
  down({200, 200}, 2);
  up({200, 200}, 2);
  up({640, 360}, 1);
  EXPECT_EQ(play->taps(), 1);
  EXPECT_EQ(other.taps(), 1);
}

class SliderInputTest : public UiSceneTest {
 protected:
  void SetUp() override {
    UiSceneTest::SetUp();
    GameObject& listener = scene->createObject("Listener");
    counter = &listener.addComponent<Counter>();
    GameObject& object = widget("Volume", {0, 0, 0}, {400, 40, 0}, {100, 100, 0}, nullptr, {0, 0, 0});
    slider = &object.addComponent<platform::Slider>();
    slider->minValue = 0.f;
    slider->maxValue = 10.f;
    slider->setValueWithoutNotify(5.f);
    platform::Binding binding;
    binding.target = counter;
    binding.operation = "bump";
    slider->onValueChanged.push_back(binding);
  }
  Counter* counter = nullptr;
  platform::Slider* slider = nullptr;
};

TEST_F(SliderInputTest, DraggingMovesTheValueAndNotifiesOnlyOnChange) {
  down({300, 120});  // the middle: the value it already has
  EXPECT_FLOAT_EQ(slider->value(), 5.f);
  EXPECT_EQ(counter->calls, 0);
  move({400, 120});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  EXPECT_EQ(counter->calls, 1);
  move({400, 300});  // up and down does not matter, only along
  EXPECT_EQ(counter->calls, 1);
  up({400, 300});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
}

TEST_F(SliderInputTest, DraggingPastTheEndsStaysWithinRange) {
  down({300, 120});
  move({2000, 120});
  EXPECT_FLOAT_EQ(slider->value(), 10.f);
  move({2500, 120});
  EXPECT_EQ(counter->calls, 1);
  move({-500, 120});
  EXPECT_FLOAT_EQ(slider->value(), 0.f);
  up({-500, 120});
  EXPECT_EQ(counter->calls, 2);
}

TEST_F(SliderInputTest, WholeNumbersSnap) {
  slider->wholeNumbers = true;
  down({100 + 400 * 0.33f, 120});
  EXPECT_FLOAT_EQ(slider->value(), 3.f);
  up({100 + 400 * 0.33f, 120});
}

// A layer over the UI, as the adverts are.
class RecordingLayer : public platform::ui::PointerLayer {
 public:
  bool fingerDown(int, glm::vec2 position) override {
    ++downs;
    return position.x < 100.0f;  // takes only fingers on the window's left edge
  }
  void fingerUp(int, glm::vec2, bool) override { ++ups; }
  int downs = 0;
  int ups = 0;
};

TEST_F(UiInputTest, ALayerAboveSeesFingersFirst) {
  button("UnderLayer", {40, 360, 0}, {60, 60, 0});
  RecordingLayer layer;
  input.setLayer(&layer);
  tapAt({40, 360});
  EXPECT_EQ(layer.downs, 1);
  EXPECT_EQ(layer.ups, 1);
  tapAt({640, 360});  // the layer declines: the button gets it
  EXPECT_EQ(layer.ups, 1);
  EXPECT_EQ(play->taps(), 1);
}

}  // namespace
}  // namespace ui_testing
