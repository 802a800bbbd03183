// links: sd_physics_world
// One fixed physics step of a race: 11 raycast cars lapping a ring road lined with 200 static
// scenery boxes: in one compound body, in ten compounds of neighbouring boxes, or as 200
// bodies of their own; and the cars alone for a baseline. Each benchmark iteration is one world.step() (plus setting
// the cars' controls), after 100 steps of settling; the cars keep lapping as it runs.
#include <algorithm>
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/physics/vehicle_body.h"
#include "platform/physics/world.h"

namespace {

using namespace platform::physics;

enum class Scenery { None, OneCompound, CompoundPerBlock, SeparateBodies };

constexpr int kCars = 11;
constexpr int kBoxes = 200;
constexpr int kBoxesPerBlock = 20;  // neighbouring boxes, a tenth of the ring
constexpr float kTrackRadius = 60.0f;
constexpr float kPi = 3.14159265f;

// Two rings of boxes, 8 m either side of the lane's centre line, of a few heights.
std::vector<ShapeDesc> sceneryBoxes() {
  std::vector<ShapeDesc> boxes;
  for (int i = 0; i < kBoxes; ++i) {
    const float ring = i % 2 == 0 ? kTrackRadius - 8.0f : kTrackRadius + 8.0f;
    const float angle = static_cast<float>(i / 2) * 2.0f * kPi / (kBoxes / 2);
    const float halfHeight = 1.0f + static_cast<float>(i % 5) * 0.5f;
    const glm::vec3 centre{ring * std::cos(angle), halfHeight, ring * std::sin(angle)};
    boxes.push_back(ShapeDesc::box({1.5f, halfHeight, 1.5f}, {centre, glm::angleAxis(-angle, glm::vec3(0, 1, 0))}));
  }
  return boxes;
}

void addScenery(PhysicsWorld& world, Scenery scenery) {
  if (scenery == Scenery::None) return;
  const std::vector<ShapeDesc> boxes = sceneryBoxes();
  if (scenery == Scenery::OneCompound) {
    BodyDesc block;
    block.shapes = boxes;
    world.createBody(block);
    return;
  }
  if (scenery == Scenery::CompoundPerBlock) {
    // The boxes alternate inner and outer ring, so each run of 20 is one stretch of road.
    for (int first = 0; first < kBoxes; first += kBoxesPerBlock) {
      BodyDesc block;
      block.shapes.assign(boxes.begin() + first, boxes.begin() + first + kBoxesPerBlock);
      world.createBody(block);
    }
    return;
  }
  for (const ShapeDesc& box : boxes) {
    BodyDesc single;
    single.shapes = {ShapeDesc::box(box.halfExtents)};
    single.pose = box.local;
    world.createBody(single);
  }
}

// Steers a car at a point a little way ahead on the lane's centre line (anticlockwise seen
// from above, so the centre is on the car's left).
float steeringToLane(const Pose& pose) {
  const float angle = std::atan2(pose.position.z, pose.position.x);
  const float ahead = angle - 0.2f;
  const glm::vec3 target{kTrackRadius * std::cos(ahead), 0.0f, kTrackRadius * std::sin(ahead)};
  glm::vec3 toTarget = target - pose.position;
  toTarget.y = 0.0f;
  const glm::vec3 right = pose.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
  return std::clamp(glm::dot(right, glm::normalize(toTarget)) * 1.5f, -0.5f, 0.5f);
}

struct Race {
  explicit Race(Scenery scenery) {
    BodyDesc ground;
    ground.shapes = {ShapeDesc::box({300.0f, 0.5f, 300.0f})};
    ground.pose.position = {0.0f, -0.5f, 0.0f};
    world.createBody(ground);
    addScenery(world, scenery);
    for (int i = 0; i < kCars; ++i) {
      const float angle = static_cast<float>(i) * 2.0f * kPi / kCars;
      const glm::vec3 position{kTrackRadius * std::cos(angle), 0.5f, kTrackRadius * std::sin(angle)};
      // Facing along the lane, towards decreasing angle: forward (-z) turned onto the tangent.
      const glm::quat heading = glm::angleAxis(-angle, glm::vec3(0.0f, 1.0f, 0.0f));
      cars.push_back(createCar(world, setup, {position, heading}, static_cast<std::uint64_t>(i)));
      world.setDrag(cars.back().chassis(), 0.2f);
    }
    for (int i = 0; i < 100; ++i) step();  // settled and rolling
  }

  void step() {
    for (VehicleBody& car : cars) {
      car.drive(setup.maxEngineForce, 0.0f, steeringToLane(world.pose(car.chassis())));
    }
    world.step();
  }

  CarSetup setup = defaultCarSetup();
  PhysicsWorld world;
  std::vector<VehicleBody> cars;
};

void stepRace(benchmark::State& state, Scenery scenery) {
  Race race(scenery);
  for (auto _ : state) {
    race.step();
    benchmark::DoNotOptimize(race.world.events().size());
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Step_11Cars(benchmark::State& state) { stepRace(state, Scenery::None); }
void BM_Step_11Cars_200BoxesInOneCompound(benchmark::State& state) { stepRace(state, Scenery::OneCompound); }
void BM_Step_11Cars_200BoxesIn10Compounds(benchmark::State& state) { stepRace(state, Scenery::CompoundPerBlock); }
void BM_Step_11Cars_200SeparateBoxBodies(benchmark::State& state) { stepRace(state, Scenery::SeparateBodies); }

BENCHMARK(BM_Step_11Cars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_11Cars_200BoxesInOneCompound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_11Cars_200BoxesIn10Compounds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step_11Cars_200SeparateBoxBodies)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
