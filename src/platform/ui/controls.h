#pragma once
// The on-screen driving controls of the three control schemes, as components a scene file
// places on its HUD:
//   SteeringWheel       an Image that turns under a finger and springs back when let go;
//                       steer = angle / maxAngle;
//   HoldButton          held down by a finger: "left"/"right" steer, "gas", "brake", "reverse";
//   TiltSteering        steers by the device's sideways lean (DeviceTilt), with a dead zone;
//   ControlSchemeGroup  shows its object only while its scheme ("wheel", "buttons", "tilt") is
//                       the one in effect (ControlSchemes::current()).
// Every shown, enabled control adds its part to the player's touch input each frame
// (ui::writeTouchDriving); keyboard and gamepad drive through their own sources beside it.
#include <array>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/core.h"
#include "platform/render/ui_types.h"
#include "platform/vehicle/vehicle.h"

namespace platform {

// A component that adds to the player's touch input while shown and enabled.
class DriveControl {
 public:
  virtual ~DriveControl() = default;
  virtual DriveInput driveInput() const = 0;
};

// A drive control that fingers hold. Rectangles and positions are window pixels (ui.h).
class TouchControl : public DriveControl {
 public:
  virtual void fingerDown(int finger, glm::vec2 position, const render::Rect& rect) = 0;
  virtual void fingerMove(int finger, glm::vec2 position, const render::Rect& rect) = 0;
  virtual void fingerUp(int finger) = 0;
  virtual bool held() const = 0;
};

class SteeringWheel : public Behaviour, public TouchControl {
 public:
  static void describe(TypeBuilder<SteeringWheel>& type);
  float maxAngle = 180.f;     // degrees the wheel turns each way at full lock
  float returnSpeed = 540.f;  // degrees per second it springs back once let go

  // Degrees, clockwise (to the right) positive.
  float angle() const { return angle_; }
  void setAngle(float degrees);

  void fingerDown(int finger, glm::vec2 position, const render::Rect& rect) override;
  void fingerMove(int finger, glm::vec2 position, const render::Rect& rect) override;
  void fingerUp(int finger) override;
  bool held() const override { return finger_ >= 0; }
  DriveInput driveInput() const override;

  void Update() override;
  void OnDisable() override;

 private:
  void showAngle();

  float angle_ = 0.f;
  int finger_ = -1;             // the one finger that steers it
  float grabDirection_ = 0.f;   // degrees, of the finger about the wheel's centre at the last move
  bool grabValid_ = false;      // false while the finger is too near the centre to say a direction
};

class HoldButton : public Behaviour, public TouchControl {
 public:
  static void describe(TypeBuilder<HoldButton>& type);
  std::string action = "gas";  // left, right, gas, brake, reverse

  void fingerDown(int finger, glm::vec2 position, const render::Rect& rect) override;
  void fingerMove(int, glm::vec2, const render::Rect&) override {}
  void fingerUp(int finger) override;
  bool held() const override { return fingersDown_ > 0; }
  DriveInput driveInput() const override;

  void Awake() override;
  void OnDisable() override;

 private:
  std::array<bool, 16> fingers_{};
  int fingersDown_ = 0;
};

// The device's sideways lean, as the tilt scheme reads it: a phone's accelerometer sets it;
// on a desktop the program emulates it from the mouse (emulatedLeanDegrees).
class DeviceTilt {
 public:
  static float leanDegrees() { return lean_; }  // to the right positive
  static void setLeanDegrees(float degrees) { lean_ = degrees; }
  static bool emulated() { return emulated_; }
  static void setEmulated(bool emulated) { emulated_ = emulated; }

 private:
  static inline float lean_ = 0.f;
  static inline bool emulated_ = true;
};

// The lean a desktop stands in with: the pointer's distance right of the window's centre,
// as a share of half the window's width, times `fullLeanDegrees`.
float emulatedLeanDegrees(float pointerX, float windowWidth, float fullLeanDegrees);

class TiltSteering : public Behaviour, public DriveControl {
 public:
  static void describe(TypeBuilder<TiltSteering>& type);
  float fullLean = 30.f;  // degrees of lean that steer fully
  float deadZone = 4.f;   // degrees of lean that steer nothing, so a hand's shake does not

  // -1..1 for a lean in degrees.
  float steerFor(float leanDegrees) const;
  DriveInput driveInput() const override;
};

class ControlSchemeGroup : public Behaviour {
 public:
  static void describe(TypeBuilder<ControlSchemeGroup>& type);
  std::string scheme = "wheel";  // wheel, buttons, tilt

  // Whether `scheme` names the scheme in effect. An unknown name matches none.
  bool matchesCurrent() const;

  void Awake() override;
  void OnDestroy() override;
};

// Shows and hides the scheme groups of a scene after every frame's LateUpdate. Groups join it
// when they wake, so give them active objects in the scene file: the system hides those not
// in effect before the first frame is drawn.
class ControlSchemeSystem : public SceneSystem {
 public:
  explicit ControlSchemeSystem(Scene&) {}
  void join(ControlSchemeGroup& group);
  void leave(ControlSchemeGroup& group);
  void apply();
  void lateUpdate(Scene&) override { apply(); }

 private:
  std::vector<ControlSchemeGroup*> groups_;
};

void registerControlTypes(Registry& registry);

}  // namespace platform
