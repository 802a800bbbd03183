// The window build's input, fed with SDL events as a desktop or a phone sends them, on SDL's
// offscreen driver (no display needed): clicks and touches reach the UI once each, several
// fingers hold several controls, closing the window quits, the console key opens a line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/window_game.h"
#include "platform/ads/ads.h"
#include "platform/audio/clip_synth.h"
#include "platform/audio/silent_backend.h"
#include "platform/device/device.h"
#include "platform/device/sdl_device.h"
#include "platform/log/notice.h"
#include "platform/render/png.h"
#include "platform/render/scene_components.h"
#include "platform/scenefile/scenefile.h"
#include "platform/ui/controls.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace {

using platform::GameObject;
using platform::Vec3;

// Fixture that opens the real window game over a headless device and a silent audio backend. Tests
// put SDL events in the queue, and nothing reacts until runFrame takes them out, so several events
// pushed together are handled in one frame.
class WindowGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads this when its video starts, so it must be set before the game opens its window.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (const char* assets = std::getenv("SD_ASSETS")) platform::setAssetRoot(assets);  // the adverts' links
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    platform::registerControlTypes(registry);
    platform::registerRenderComponentTypes(registry);
    platform::PlayerInput::clear();
    scene = &world.emptyScene("window");
    std::string error;
    game = app::WindowGame::open(ads, &device, audio, error);
    // A fatal failure here skips the test body, which uses game without checking it.
    ASSERT_NE(game, nullptr) << error;
    game->attach();
  }
  void TearDown() override {
    // The game goes first, while the scene, adverts, device and audio it was opened with still
    // exist.
    game.reset();
    platform::PlayerInput::clear();
  }

  // A widget centred at a point of the 1280x720 window, in window pixels from the top-left.
  GameObject& widgetAt(const std::string& name, float x, float y, float size) {
    GameObject& object = scene->createObject(name);
    auto& rect = object.addComponent<platform::UIRect>();
    // Window y grows downward and the anchor's y upward, hence the flip: a widget at (640, 180)
    // gets the anchor (0.5, 0.75).
    rect.anchor = {x / 1280.f, 1.f - y / 720.f, 0.f};
    rect.size = {size, size, 0.f};
    object.addComponent<platform::Image>().color = {0.9f, 0.1f, 0.1f, 1.f};
    return object;
  }
  platform::Button& buttonAt(float x, float y) { return widgetAt("Button", x, y, 100.f).addComponent<platform::Button>(); }

  // SDL copies the event into its queue, so a local one may go out of scope straight away.
  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  // A mouse event carries the id of the device that sent it; passing SDL_TOUCH_MOUSEID makes it
  // look like the click SDL derives from a touch.
  static void mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    push(e);
  }
  // SDL gives finger positions as fractions of the window, so (640, 360) is sent as (0.5, 0.5).
  // The finger id ties a release to its press.
  static void touch(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x / 1280.f;
    e.tfinger.y = y / 720.f;
    push(e);
  }
  static void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.keysym.mod = mod;
    push(e);
  }
  static void padButton(SDL_GameControllerButton which) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = Uint8(which);
    push(e);
  }
  static void focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
  }
  // The roles are words separated by spaces, so one button can answer to several keys.
  platform::Button& shortcutButton(const std::string& name, float x, float y, const std::string& roles) {
    platform::Button& button = widgetAt(name, x, y, 100.f).addComponent<platform::Button>();
    button.shortcut = roles;
    return button;
  }
  // A level's HUD with its pause button, and a pause menu (a dimming layer over the whole
  // screen, a RESUME button on it) that starts hidden.
  struct Level {
    platform::Button* pause;
    GameObject* dim;
    platform::Button* resume;
    // The dimming layer and the button are separate top-level objects, so hiding one does not hide
    // the other and both must be switched.
    void showMenu(bool shown) {
      dim->setActive(shown);
      resume->gameObject().setActive(shown);
    }
  };
  Level level() {
    Level made{};
    made.pause = &shortcutButton("PauseButton", 60, 60, "pause");
    // Centred and 2000 pixels wide and high, it covers the whole 1280x720 window, the pause button
    // in the corner included.
    made.dim = &widgetAt("Dim", 640, 360, 2000);
    made.resume = &shortcutButton("ResumeButton", 640, 500, "back confirm");
    made.showMenu(false);
    return made;
  }
  static void text(const char* typed) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and the last byte is left alone, so the text stays terminated even when
    // a long string is cut to fit.
    std::strncpy(e.text.text, typed, sizeof e.text.text - 1);
    push(e);
  }

  // Members are destroyed in reverse order, so the game goes before everything it uses, and the
  // audio backend before the clips it was built on.
  testing_support::World world;
  platform::Scene* scene = nullptr;
  platform::HouseAds ads;
  platform::HeadlessDevice device;
  platform::audio::ClipSynth clips;
  platform::audio::SilentBackend audio{clips};
  std::unique_ptr<app::WindowGame> game;
};

TEST_F(WindowGameTest, AClickOnAButtonFiresItOnce) {
  platform::Button& button = buttonAt(640, 360);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  // Ten pixels off the press but still on the button, which spans 590 to 690 across and 310 to 410
  // down. A small slip between press and release is still a tap.
  mouse(SDL_MOUSEBUTTONUP, 650, 370);
  game->runFrame();
  EXPECT_EQ(button.taps(), 1);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360);
  mouse(SDL_MOUSEBUTTONUP, 100, 100);  // let go elsewhere
  game->runFrame();
  EXPECT_EQ(button.taps(), 1);
}

// SDL can report one touch twice, as a finger and as a mouse click marked SDL_TOUCH_MOUSEID.
// Handling both would count two taps here.
TEST_F(WindowGameTest, ATouchIsAFingerAndItsEchoAsAMouseClickIsIgnored) {
  platform::Button& button = buttonAt(640, 360);
  touch(SDL_FINGERDOWN, 42, 640, 360);
  mouse(SDL_MOUSEBUTTONDOWN, 640, 360, SDL_TOUCH_MOUSEID);
  touch(SDL_FINGERUP, 42, 640, 360);
  mouse(SDL_MOUSEBUTTONUP, 640, 360, SDL_TOUCH_MOUSEID);
  game->runFrame();
  EXPECT_EQ(button.taps(), 1);
}

// Each finger holds its own control: lifting finger 9 centres the steering while finger 7 keeps
// the throttle at 1.
TEST_F(WindowGameTest, TwoFingersHoldTwoPedalsAtOnce) {
  widgetAt("Gas", 1180, 600, 120).addComponent<platform::HoldButton>().action = "gas";
  widgetAt("Left", 100, 600, 120).addComponent<platform::HoldButton>().action = "left";
  touch(SDL_FINGERDOWN, 7, 1180, 600);
  touch(SDL_FINGERDOWN, 9, 100, 600);
  game->runFrame();
  platform::DriveInput input = platform::PlayerInput::source(platform::PlayerInput::kSourceTouch);
  EXPECT_FLOAT_EQ(input.throttle, 1.f);
  EXPECT_FLOAT_EQ(input.steer, -1.f);
  touch(SDL_FINGERUP, 9, 100, 600);
  game->runFrame();
  input = platform::PlayerInput::source(platform::PlayerInput::kSourceTouch);
  EXPECT_FLOAT_EQ(input.throttle, 1.f);
  EXPECT_FLOAT_EQ(input.steer, 0.f);
}

// No finger-up event is sent. The loss of focus alone must release the pedal, or it would stay
// pressed with no finger on it.
TEST_F(WindowGameTest, LosingFocusLetsGoOfEveryFinger) {
  auto& gas = widgetAt("Gas", 1180, 600, 120).addComponent<platform::HoldButton>();
  touch(SDL_FINGERDOWN, 7, 1180, 600);
  game->runFrame();
  EXPECT_TRUE(gas.held());
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  push(focus);
  game->runFrame();
  EXPECT_FALSE(gas.held());
}

TEST_F(WindowGameTest, ClosingTheWindowQuits) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  game->runFrame();
  EXPECT_TRUE(platform::Engine::instance().quitRequested());
}

// The whole line is queued before a single frame, so the events must be handled in order: open,
// drop the key's own character, join the two pieces of text, then submit.
TEST_F(WindowGameTest, TheConsoleKeyOpensALineForCommands) {
  key(SDLK_BACKQUOTE);
  text("`");  // the key's own character is not typed
  text("scen");
  text("e");
  key(SDLK_RETURN);
  game->runFrame();
  EXPECT_TRUE(game->console().isOpen());
  std::string command;
  ASSERT_TRUE(game->console().takeCommand(command));
  EXPECT_EQ(command, "scene");
  // A command is handed out once; asking again finds nothing waiting.
  EXPECT_FALSE(game->console().takeCommand(command));
  key(SDLK_BACKQUOTE);
  game->runFrame();
  EXPECT_FALSE(game->console().isOpen());
}

// Esc has no button of its own: it taps the button in reach whose roles fit. In play that is the
// pause button, and with the menu up it is RESUME, which has the "back" role.
TEST_F(WindowGameTest, EscPausesALevelAndResumesItFromThePauseMenu) {
  Level play = level();
  key(SDLK_ESCAPE);
  game->runFrame();
  EXPECT_EQ(play.pause->taps(), 1);
  play.showMenu(true);  // the pause button's own binding would open it
  // A frame passes between showing the menu and the next key, so the key meets a screen with the
  // menu already on it.
  game->runFrame();
  key(SDLK_ESCAPE);
  game->runFrame();
  EXPECT_EQ(play.resume->taps(), 1);
  EXPECT_EQ(play.pause->taps(), 1) << "the pause button under the menu is out of reach";
}

// Enter looks for the "confirm" role, which only RESUME has here. It is refused while hidden,
// tapped once while shown, and refused again once it is not interactable.
TEST_F(WindowGameTest, EnterPressesTheShownPanelsMainButtonAndNothingCoveredOrHidden) {
  Level play = level();
  key(SDLK_RETURN);
  game->runFrame();
  EXPECT_EQ(play.resume->taps(), 0) << "a hidden panel's button";
  EXPECT_EQ(play.pause->taps(), 0) << "the pause button is no main button";
  play.showMenu(true);
  game->runFrame();
  key(SDLK_KP_ENTER);
  game->runFrame();
  EXPECT_EQ(play.resume->taps(), 1);
  play.resume->interactable = false;
  key(SDLK_RETURN);
  game->runFrame();
  EXPECT_EQ(play.resume->taps(), 1) << "a button that takes no tap takes no key either";
}

TEST_F(WindowGameTest, F11AndAltEnterToggleFullscreenAndAltEnterPressesNothing) {
  Level play = level();
  // The menu is shown on purpose: a plain Enter would press RESUME now, so its zero taps prove
  // that Alt+Enter was taken for the fullscreen switch alone.
  play.showMenu(true);
  game->runFrame();
  const bool before = game->fullscreen();
  key(SDLK_F11);
  game->runFrame();
  EXPECT_NE(game->fullscreen(), before);
  key(SDLK_RETURN, KMOD_LALT);
  game->runFrame();
  // The second toggle must return to the starting state, whichever that was.
  EXPECT_EQ(game->fullscreen(), before);
  EXPECT_EQ(play.resume->taps(), 0);
}

// Losing focus may press only a pause button. With the menu over it that button is out of reach,
// and RESUME must not be taken in its place, or the level would run on unattended.
TEST_F(WindowGameTest, LosingFocusPausesALevelButNeverResumesIt) {
  Level play = level();
  focusLost();
  game->runFrame();
  EXPECT_EQ(play.pause->taps(), 1);
  play.showMenu(true);
  game->runFrame();
  focusLost();
  game->runFrame();
  EXPECT_EQ(play.pause->taps(), 1);
  EXPECT_EQ(play.resume->taps(), 0);
}

// Start prefers a "back" button and turns to "pause" when none is shown, which is why hiding the
// back button changes what the second press does.
TEST_F(WindowGameTest, APadsStartPausesItsBGoesBackAndItsAConfirms) {
  Level play = level();
  platform::Button& back = shortcutButton("BackButton", 1200, 660, "back");
  padButton(SDL_CONTROLLER_BUTTON_START);
  game->runFrame();
  EXPECT_EQ(play.pause->taps(), 0) << "the back button lies on top of the pause button here";
  EXPECT_EQ(back.taps(), 1);
  back.gameObject().setActive(false);
  padButton(SDL_CONTROLLER_BUTTON_START);
  game->runFrame();
  EXPECT_EQ(play.pause->taps(), 1);
  play.showMenu(true);
  game->runFrame();
  padButton(SDL_CONTROLLER_BUTTON_A);
  padButton(SDL_CONTROLLER_BUTTON_B);
  game->runFrame();
  // RESUME has both roles, so A and B pressed within the same frame give one tap each.
  EXPECT_EQ(play.resume->taps(), 2);
}

TEST_F(WindowGameTest, ALinkThatCannotBeOpenedSaysSoOnScreenForAFewSeconds) {
  // Notices are global, so one left by an earlier test is cleared first.
  platform::notice::clear();
  platform::SdlDevice sdl;
  sdl.openUrl("");  // a link whose address the settings lack
  EXPECT_EQ(platform::notice::current(), "This page could not be opened");
  game->runFrame();
  const std::string file = ::testing::TempDir() + "window_game_notice.png";
  std::string error;
  ASSERT_TRUE(game->screenshot(file, error)) << error;
  platform::render::PngImage image;
  ASSERT_TRUE(platform::render::readPng(file, image, error)) << error;
  std::remove(file.c_str());
  // The notice's pill sits low in the middle of the screen, dark on the empty (black) window.
  const std::size_t pill = (std::size_t(720 - 300) * 1280 + 640) * 4;
  // Four bytes a pixel in rows of 1280: row 100, column 640 starts at byte (100 * 1280 + 640) * 4
  // = 514560. It serves as the plain background to compare with.
  const std::size_t above = (std::size_t(100) * 1280 + 640) * 4;
  // Only red, green and blue are compared; the fourth byte, alpha, is left out.
  EXPECT_NE(std::vector<std::uint8_t>(image.rgba.begin() + long(pill), image.rgba.begin() + long(pill) + 3),
            std::vector<std::uint8_t>(image.rgba.begin() + long(above), image.rgba.begin() + long(above) + 3));
  // Ages the notice by its full showing time at once, so the test need not wait for real seconds.
  platform::notice::age(platform::notice::kSecondsShown);
  EXPECT_EQ(platform::notice::current(), "");
}

// The pause tap's interstitial must not catch the player's next tap: the card comes once the
// screen has stood still, swallows taps on its tiles at first, and goes with its scene.
TEST_F(WindowGameTest, TheAdvertCardWaitsForTheScreenIgnoresTheFirstTapsAndGoesWithItsScene) {
  platform::HouseAdsView& view = game->adsView();
  ads.requestInterstitial();
  game->runFrame();
  EXPECT_FALSE(view.cardVisible()) << "not at the instant of the request";
  // The wait runs on real time, hence the delay in each round. The limit of 300 rounds, at least
  // three seconds, makes a card that never comes a failure and not a hang.
  for (int frame = 0; frame < 300 && !view.cardVisible(); ++frame) {
    SDL_Delay(10);
    game->runFrame();
  }
  ASSERT_TRUE(view.cardVisible());
  // The middle of the first tile, clicked as soon as the card is up, while it still ignores taps.
  // The device's count of opened links shows whether one got through.
  const glm::vec2 tile = view.playButtonRect(0).centre();
  mouse(SDL_MOUSEBUTTONDOWN, int(tile.x), int(tile.y));
  mouse(SDL_MOUSEBUTTONUP, int(tile.x), int(tile.y));
  game->runFrame();
  EXPECT_EQ(device.counts().openUrl, 0) << "a tile takes no tap in the card's first moment";
  EXPECT_TRUE(view.cardVisible());

  world.emptyScene("next");
  game->runFrame();
  EXPECT_FALSE(view.cardVisible()) << "the card ends with its scene";
  // The scene change neither repeats nor withdraws the request: it still counts once.
  EXPECT_EQ(ads.counts().interstitial, 1);
}

TEST_F(WindowGameTest, AScreenshotIsTheCurrentPicture) {
  widgetAt("Red", 640, 360, 200);
  game->runFrame();
  const std::string file = ::testing::TempDir() + "window_game_shot.png";
  std::string error;
  ASSERT_TRUE(game->screenshot(file, error)) << error;
  platform::render::PngImage image;
  ASSERT_TRUE(platform::render::readPng(file, image, error)) << error;
  // Fatal, because the pixel index below assumes rows of 1280.
  ASSERT_EQ(image.width, 1280);
  const std::size_t middle = (std::size_t(360) * 1280 + 640) * 4;
  // The widget's colour is 0.9 red and 0.1 green, about 230 and 26 out of 255, so the limits of
  // 200 and 60 leave room for rounding and blending while still telling red from an empty window.
  EXPECT_GT(image.rgba[middle], 200);
  EXPECT_LT(image.rgba[middle + 1], 60);
  std::remove(file.c_str());
}

}  // namespace
