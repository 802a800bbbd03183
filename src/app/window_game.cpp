#include "app/window_game.h"

#include <algorithm>

#include "app/screenshots.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/notice.h"

namespace app {
namespace {

using platform::Engine;
using platform::ui::PointerPhase;

platform::render::WindowSettings windowSettings(const PictureSettings& picture) {
  platform::render::WindowSettings settings;
  settings.multisamples = picture.multisamples;
  settings.title = "Siren Drive";
  settings.width = 1280;
  settings.height = 720;
  settings.resizable = true;
  return settings;
}

// The notice showing, as a dark pill low in the middle of the screen, clear of the pedals and
// the steering at the bottom corners.
void paintNotice(platform::render::UiDraw& draw, const platform::ui::CanvasFit& fit) {
  const std::string text = platform::notice::current();
  if (text.empty()) return;
  const float scale = fit.scale;
  const float size = 24.0f * scale;
  const glm::vec2 measured = draw.measureText(text, size, platform::render::FontWeight::Bold);
  const float width = std::min(measured.x + 48.0f * scale, fit.windowWidth - 16.0f * scale);
  const float height = measured.y + 28.0f * scale;
  const float centreY = fit.windowHeight - 300.0f * scale;
  const platform::render::Rect pill{(fit.windowWidth - width) / 2.0f, centreY - height / 2.0f, width, height};
  draw.fillRoundedRect(pill, height / 2.0f, {0.05f, 0.07f, 0.14f, 0.92f}, 2.0f * scale, {1.0f, 0.82f, 0.2f, 0.9f});
  draw.drawText(text, {fit.windowWidth / 2.0f, centreY}, size, {1.0f, 1.0f, 1.0f, 1.0f},
                platform::render::TextAlign::Center, platform::render::FontWeight::Bold);
}

}  // namespace

WindowGame::WindowGame(platform::AdService& ads, platform::DeviceService* device, platform::audio::AudioBackend& audio)
    : audio_(&audio), adsView_(ads, device, platform::loadHouseAdLinks()) {}

std::unique_ptr<WindowGame> WindowGame::open(platform::AdService& ads, platform::DeviceService* device,
                                             platform::audio::AudioBackend& audio, std::string& error,
                                             const PictureSettings& picture) {
  std::unique_ptr<platform::render::Window> window = platform::render::Window::open(windowSettings(picture), error);
  if (!window) return nullptr;
  std::unique_ptr<Presenter> presenter = Presenter::create(error);
  if (!presenter) return nullptr;
  presenter->setRenderScale(picture.renderScale);
  std::unique_ptr<WindowGame> game(new WindowGame(ads, device, audio));
  game->window_ = std::move(window);
  game->presenter_ = std::move(presenter);
  WindowGame* self = game.get();
  game->consolePainter_ = [self](platform::render::UiDraw& draw, const platform::ui::CanvasFit& fit) {
    paintNotice(draw, fit);
    self->console_.paint(draw, fit, self->now());
  };
  game->input_.setLayer(&game->adsView_);
  // Typing is for the console only: no text input (nor a phone's keyboard) until it opens.
  SDL_StopTextInput();
  game->startTicks_ = SDL_GetPerformanceCounter();
  game->lastTicks_ = game->startTicks_;
  return game;
}

WindowGame::~WindowGame() {
  detach();
  presenter_.reset();
  window_.reset();
}

void WindowGame::attach() {
  Engine& engine = Engine::instance();
  engine.setInputPhase([this] { pollInput(); });
  engine.setDrawPhase([this](platform::Scene& scene) { drawFrame(scene); });
}

void WindowGame::detach() {
  Engine& engine = Engine::instance();
  engine.setInputPhase(nullptr);
  engine.setDrawPhase(nullptr);
}

platform::ui::CanvasFit WindowGame::canvasFit() const {
  return platform::ui::CanvasFit::forWindow(float(window_->width()), float(window_->height()));
}

double WindowGame::now() const {
  return double(SDL_GetPerformanceCounter() - startTicks_) / double(SDL_GetPerformanceFrequency());
}

double WindowGame::takeFrameTime() {
  const std::uint64_t ticks = SDL_GetPerformanceCounter();
  const double seconds = double(ticks - lastTicks_) / double(SDL_GetPerformanceFrequency());
  lastTicks_ = ticks;
  return std::clamp(seconds, 0.0, kLongestFrame);
}

void WindowGame::runFrame() {
  frameSeconds_ = takeFrameTime();
  platform::notice::age(frameSeconds_);
  Engine::instance().runFrame(frameSeconds_);
  audio_->update(frameSeconds_);
}

// ---- Input ----

float WindowGame::mouseScale() const {
  int windowWidth = 0;
  SDL_GetWindowSize(window_->sdlWindow(), &windowWidth, nullptr);
  return windowWidth > 0 ? float(window_->width()) / float(windowWidth) : 1.0f;
}

void WindowGame::pollInput() {
  Engine& engine = Engine::instance();
  platform::Scene* scene = engine.scene();
  const platform::ui::CanvasFit fit = canvasFit();
  if (scene) {
    layout_.build(*scene, fit);
  } else {
    layout_.clear();
  }
  // Fingers held on the last scene's widgets let go of them with it, and its advert card goes.
  if (engine.scenes().switchCount() != seenSceneSwitches_) {
    seenSceneSwitches_ = engine.scenes().switchCount();
    input_.releaseAll(layout_);
    adsView_.sceneEnded();
  }
  adsView_.setSceneChanging(engine.scenes().loadInFlight() != nullptr);
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  devices_.update(!console_.isOpen(), input_.fingerCaptured(0), float(window_->width()));
  platform::ui::writeTouchDriving(layout_);
}

void WindowGame::handle(const SDL_Event& event) {
  devices_.handle(event, mouseScale());
  if (console_.handle(event)) return;
  const float scale = mouseScale();
  switch (event.type) {
    case SDL_QUIT: Engine::instance().requestQuit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        input_.releaseAll(layout_);
        // A level left running behind another window is lost unseen: the player comes back
        // to the pause menu instead. Only the pause button is pressed, never a back button.
        pressShortcut({"pause"});
      }
      break;
    case SDL_KEYDOWN: handleKey(event.key); break;
    case SDL_CONTROLLERBUTTONDOWN: handlePadButton(event.cbutton); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse clicks; the finger events below carry them.
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      routePointer(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, 0,
                   {float(event.button.x) * scale, float(event.button.y) * scale});
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      routePointer(PointerPhase::Move, 0, {float(event.motion.x) * scale, float(event.motion.y) * scale});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A mouse may also arrive as a touch (SDL's mouse-touch hint); the mouse events carry it.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      const int slot = fingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      const glm::vec2 position{event.tfinger.x * float(window_->width()), event.tfinger.y * float(window_->height())};
      const PointerPhase phase = event.type == SDL_FINGERDOWN   ? PointerPhase::Down
                                 : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
      routePointer(phase, 1 + slot, position);
      if (event.type == SDL_FINGERUP) fingerUsed_[std::size_t(slot)] = false;
      break;
    }
    default: break;
  }
}

void WindowGame::handleKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  const SDL_Keycode code = key.keysym.sym;
  const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
  if (code == SDLK_F11 || (enter && (key.keysym.mod & KMOD_ALT))) {
    toggleFullscreen();
  } else if (code == SDLK_ESCAPE) {
    goBack();
  } else if (enter && !adsView_.cardVisible()) {
    pressShortcut({"confirm"});
  }
}

void WindowGame::handlePadButton(const SDL_ControllerButtonEvent& button) {
  switch (button.button) {
    case SDL_CONTROLLER_BUTTON_B: goBack(); break;
    case SDL_CONTROLLER_BUTTON_START: goBack(); break;  // pauses a level, resumes a paused one
    case SDL_CONTROLLER_BUTTON_A:
      if (!adsView_.cardVisible()) pressShortcut({"confirm"});
      break;
    default: break;
  }
}

// Esc and the pad's B: an open advert card closes first, as its close button would; otherwise
// the topmost of the pause button and the shown panel's back button.
void WindowGame::goBack() {
  if (adsView_.cardVisible()) {
    adsView_.close();
    return;
  }
  pressShortcut({"back", "pause"});
}

bool WindowGame::pressShortcut(std::initializer_list<std::string_view> roles) {
  if (adsView_.cardVisible()) return false;  // the card is modal: keys reach nothing under it
  platform::Button* button = platform::ui::shortcutButton(layout_, roles);
  return button && button->tap();
}

bool WindowGame::fullscreen() const {
  return (SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void WindowGame::toggleFullscreen() {
  if (SDL_SetWindowFullscreen(window_->sdlWindow(), fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    platform::debugLog(std::string("window: cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  platform::debugLog(fullscreen() ? "window: fullscreen" : "window: windowed");
}

void WindowGame::routePointer(PointerPhase phase, int finger, glm::vec2 position) {
  input_.handle(layout_, {phase, finger, position});
}

// Touch fingers come with SDL's own ids; the UI numbers them 1.. after the mouse.
int WindowGame::fingerSlot(SDL_FingerID finger, bool claim) {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingerUsed_[i] && fingers_[i] == finger) return int(i);
  }
  if (!claim) return -1;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (fingerUsed_[i]) continue;
    fingerUsed_[i] = true;
    fingers_[i] = finger;
    return int(i);
  }
  return -1;  // more fingers than the UI follows: the extra ones touch nothing
}

// ---- Drawing ----

void WindowGame::drawFrame(platform::Scene& scene) {
  adsView_.update(frameSeconds_);
  presenter_->draw(scene, window_->fullViewport(), &input_, &adsView_, &consolePainter_);
  window_->swap();
}

bool WindowGame::screenshot(const std::string& file, std::string& error) {
  platform::Scene* scene = Engine::instance().scene();
  if (!scene) {
    error = "screenshot: no scene to draw";
    return false;
  }
  const Presenter::OverlayPainter notices = paintNotice;  // what the player sees, without the console
  presenter_->draw(*scene, window_->fullViewport(), &input_, &adsView_, &notices);
  return savePicture(*window_, file, error);
}

}  // namespace app
