#pragma once
// The controls that drive beside the on-screen scheme, each through its own input source
// so none fights another (vehicle.h): the keyboard (arrows or WASD, space brakes), a game
// controller (left stick steers, right trigger gas, left trigger brake, X reverses) and the device's
// tilt: a phone's accelerometer through SDL's sensors, or on a desktop the mouse standing in
// for it (its distance from the window's centre; a right click levels the "device" and
// another brings it back).
#include <SDL.h>

#include "platform/vehicle/vehicle.h"

namespace app {

// Stick and trigger readings in -1..1 and 0..1; `reverse` is the X button held, which drives
// backwards as the on-screen R does.
platform::DriveInput gamepadDrive(float stickX, float rightTrigger, float leftTrigger, bool reverse = false);
platform::DriveInput keyboardDrive(const Uint8* keys);

// The sideways lean, in degrees to the right, of a device whose accelerometer reads
// (x, y) m/s^2, held in the given screen orientation.
float leanFromGravity(float x, float y, SDL_DisplayOrientation orientation);

class DrivingDevices {
 public:
  // The mouse at the window's side edge leans the emulated device this far.
  static constexpr float kEmulatedEdgeLean = 40.0f;
  // Stick travel that steers nothing: pads rarely rest at exactly zero.
  static constexpr float kStickDeadZone = 0.15f;

  DrivingDevices();
  ~DrivingDevices();
  DrivingDevices(const DrivingDevices&) = delete;
  DrivingDevices& operator=(const DrivingDevices&) = delete;

  // Controllers plugged in and out, the mouse's moves and right clicks.
  void handle(const SDL_Event& event, float windowWidthScale);
  // Writes the keyboard's and the controller's sources and the device's lean. The keyboard
  // drives nothing while `keyboardFree` is false (the console has it); the emulated lean is
  // level while `mouseOnUi` (a pedal held with the mouse must not steer).
  void update(bool keyboardFree, bool mouseOnUi, float windowWidth);

 private:
  void openController(int joystickIndex);
  void closeController(SDL_JoystickID instance);
  float sensorLean() const;

  SDL_GameController* controller_ = nullptr;
  SDL_Sensor* accelerometer_ = nullptr;
  float mouseX_ = 0.0f;
  bool mouseInside_ = false;
  bool emulationLevelled_ = false;
};

}  // namespace app
