/*
 * Turns the keyboard, a game controller and an accelerometer or mouse into drive inputs and a lean
 * angle. handle() takes events as they come and remembers what they changed: the open controller,
 * the mouse's place and whether the emulated lean is levelled. update() then reads the devices'
 * present state and writes it to PlayerInput and DeviceTilt. The constructor settles once whether
 * the lean comes from a sensor or the mouse. The conversions from raw readings are free functions
 * without state.
 */
#include "app/driving_devices.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"
#include "platform/ui/controls.h"

namespace app {
namespace {

using platform::DriveInput;
using platform::PlayerInput;

constexpr float kTriggerDeadZone = 0.05f;
constexpr float kDegreesPerRadian = 57.2957795f;

// Travel inside `dead` reads 0; the rest is stretched back over 0..1, so full travel is still 1.
float beyondDeadZone(float value, float dead) {
  const float magnitude = std::abs(value);
  if (magnitude <= dead) return 0.0f;
  // With a dead zone of 0.15, a reading of 0.575 gives 0.425 / 0.85 = 0.5. Output starts from 0 at
  // the zone's edge, so there is no jump there. `dead` must be below 1.
  const float stretched = std::min((magnitude - dead) / (1.0f - dead), 1.0f);
  return value < 0.0f ? -stretched : stretched;
}

float axis(SDL_GameController* controller, SDL_GameControllerAxis which) {
  // SDL's axes run from -32768 to 32767, so the lowest value divides to slightly under -1 and
  // needs the clamp.
  return std::clamp(float(SDL_GameControllerGetAxis(controller, which)) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

DriveInput gamepadDrive(float stickX, float rightTrigger, float leftTrigger, bool reverse) {
  DriveInput input;
  input.steer = beyondDeadZone(std::clamp(stickX, -1.0f, 1.0f), DrivingDevices::kStickDeadZone);
  // Reverse wins over the gas trigger and is all or nothing; the brake is read either way.
  input.throttle = reverse ? -1.0f : beyondDeadZone(std::clamp(rightTrigger, 0.0f, 1.0f), kTriggerDeadZone);
  input.brake = beyondDeadZone(std::clamp(leftTrigger, 0.0f, 1.0f), kTriggerDeadZone);
  return input;
}

DriveInput keyboardDrive(const Uint8* keys) {
  // Each direction is 1 or 0 however many of its keys are down, so Up with W is still 1, and
  // opposite keys cancel to 0. `keys` is indexed by scancode, which is the key's place on the
  // board and not its letter.
  const auto held = [keys](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b] ? 1.0f : 0.0f; };
  DriveInput input;
  input.throttle = held(SDL_SCANCODE_UP, SDL_SCANCODE_W) - held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S);
  input.steer = held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A);
  input.brake = keys[SDL_SCANCODE_SPACE] ? 1.0f : 0.0f;
  return input;
}

// SDL reads the accelerometer in the device's own portrait axes (+x right, +y up, gravity
// reading +y at rest). Leaning the screen clockwise by a turns the reading to
// g(-sin a, cos a) in the screen's own axes, so the lean is atan2(-right, up) there.
float leanFromGravity(float x, float y, SDL_DisplayOrientation orientation) {
  // In landscape a reading of (8.5, 4.9) becomes right = -4.9 and up = 8.5, so the result is
  // atan2(4.9, 8.5), about 30 degrees to the right. Held level it reads (9.8, 0), which gives 0.
  float right = x;
  float up = y;
  switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE:  // the device's right side up
      right = -y;
      up = x;
      break;
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED:  // its left side up
      right = y;
      up = -x;
      break;
    case SDL_ORIENTATION_PORTRAIT_FLIPPED:
      right = -x;
      up = -y;
      break;
    default:
      break;
  }
  return std::atan2(-right, up) * kDegreesPerRadian;
}

// Neither subsystem is required: without controllers the failure is logged, and without sensors
// the mouse stands in for the tilt.
DrivingDevices::DrivingDevices() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    platform::debugLog(std::string("input: no game controllers (") + SDL_GetError() + ")");
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i) {
      // The search stops at the first accelerometer that opens; one that fails to open leaves the
      // pointer null, and the next is tried.
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
    }
  }
  platform::DeviceTilt::setEmulated(accelerometer_ == nullptr);
}

// The devices are closed before their subsystems are shut down, as the handles belong to those
// subsystems.
DrivingDevices::~DrivingDevices() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DrivingDevices::openController(int joystickIndex) {
  // One controller is used at a time: others plugged in while it is open are ignored.
  if (controller_ || !SDL_IsGameController(joystickIndex)) return;
  controller_ = SDL_GameControllerOpen(joystickIndex);
  if (controller_) platform::debugLog(std::string("input: game controller ") + SDL_GameControllerName(controller_));
}

// SDL's "added" event carries a device index, but "removed" carries an instance id, hence the
// different parameter. The comparison keeps the removal of another pad from closing the one in
// use.
void DrivingDevices::closeController(SDL_JoystickID instance) {
  if (!controller_) return;
  if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) != instance) return;
  SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  // update() writes this source only while a controller is open, so without this the last stick
  // and trigger reading would go on driving the car.
  PlayerInput::setSource(PlayerInput::kSourceGamepad, {});
}

void DrivingDevices::handle(const SDL_Event& event, float windowWidthScale) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which); break;
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events; these are skipped here and for the button below,
      // so that a finger does not lean the emulated device.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // Stored in the scaled units, which must be those of the `windowWidth` given to update().
      mouseX_ = float(event.motion.x) * windowWidthScale;
      mouseInside_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_RIGHT) {
        emulationLevelled_ = !emulationLevelled_;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
      break;
    default:
      break;
  }
}

void DrivingDevices::update(bool keyboardFree, bool mouseOnUi, float windowWidth) {
  // An empty input is written rather than nothing, so keys held when the console opens let go of
  // the car.
  PlayerInput::setSource(PlayerInput::kSourceKeyboard, keyboardFree ? keyboardDrive(SDL_GetKeyboardState(nullptr)) : DriveInput{});
  if (controller_) {
    PlayerInput::setSource(PlayerInput::kSourceGamepad,
                           gamepadDrive(axis(controller_, SDL_CONTROLLER_AXIS_LEFTX),
                                        axis(controller_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT),
                                        axis(controller_, SDL_CONTROLLER_AXIS_TRIGGERLEFT),
                                        SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_X) != 0));
  }
  if (accelerometer_) {
    platform::DeviceTilt::setLeanDegrees(sensorLean());
    // With a real sensor the mouse has no say in the lean, and `mouseOnUi` does not matter.
    return;
  }
  // Outside the window, over the UI or levelled by a right click, the lean is written as 0 rather
  // than left at its last value.
  const bool leaning = mouseInside_ && !mouseOnUi && !emulationLevelled_;
  platform::DeviceTilt::setLeanDegrees(
      leaning ? platform::emulatedLeanDegrees(mouseX_, windowWidth, kEmulatedEdgeLean) : 0.0f);
}

float DrivingDevices::sensorLean() const {
  float reading[3] = {0.0f, 0.0f, 0.0f};
  // A failed reading counts as level, so the car is not steered by it.
  if (SDL_SensorGetData(accelerometer_, reading, 3) != 0) return 0.0f;
  return leanFromGravity(reading[0], reading[1], SDL_GetDisplayOrientation(0));
}

}  // namespace app
