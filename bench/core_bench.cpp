// links: sd_core
// The cost of the frame clock: many timed sequences at once, and idle behaviours.
#include <benchmark/benchmark.h>

#include "platform/core/core.h"

using namespace platform;

namespace {

class Idle : public Behaviour {
 public:
  static void describe(TypeBuilder<Idle>&) {}
  void Update() override { benchmark::DoNotOptimize(this); }
};

class Sequencer : public Behaviour {
 public:
  static void describe(TypeBuilder<Sequencer>&) {}
  // Mixed waits, as game sequences have: next-frame, short, and long.
  Sequence run(int seed) {
    for (;;) {
      switch (seed++ % 4) {
        case 0: co_await wait(0.0); break;
        case 1: co_await wait(0.05); break;
        case 2: co_await wait(0.5); break;
        default: co_await wait(2.0); break;
      }
    }
  }
};

void freshEngine() {
  Engine::instance().reset();
  Registry::instance().add<Idle>("Idle");
  Registry::instance().add<Sequencer>("Sequencer");
}

// One frame with N sequences running (each resumed when its wait ends).
void BM_FrameWithSequences(benchmark::State& state) {
  freshEngine();
  auto scene = std::make_unique<Scene>("bench");
  auto& owner = scene->createObject("owner").addComponent<Sequencer>();
  Engine::instance().scenes().adopt(std::move(scene));
  for (int i = 0; i < state.range(0); ++i) owner.startSequence(owner.run(i));
  for (auto _ : state) Engine::instance().runFrame(1.0 / 60.0);
  state.counters["sequences"] = static_cast<double>(Scheduler::instance().sequenceCount());
  Engine::instance().reset();
}
BENCHMARK(BM_FrameWithSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Starting 10,000 sequences (each runs to its first wait).
void BM_Start10000Sequences(benchmark::State& state) {
  freshEngine();
  auto scene = std::make_unique<Scene>("bench");
  auto& owner = scene->createObject("owner").addComponent<Sequencer>();
  Engine::instance().scenes().adopt(std::move(scene));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) owner.startSequence(owner.run(i));
    state.PauseTiming();
    Scheduler::instance().cancelAll();
    state.ResumeTiming();
  }
  Engine::instance().reset();
}
BENCHMARK(BM_Start10000Sequences)->Unit(benchmark::kMicrosecond);

// One frame of an empty scene: the clock's own cost.
void BM_EmptyFrame(benchmark::State& state) {
  freshEngine();
  Engine::instance().scenes().adopt(std::make_unique<Scene>("bench"));
  for (auto _ : state) Engine::instance().runFrame(1.0 / 60.0);
  Engine::instance().reset();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kNanosecond);

// One frame with 1,000 idle behaviours (Update, LateUpdate, fixed steps).
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
  freshEngine();
  auto scene = std::make_unique<Scene>("bench");
  for (int i = 0; i < state.range(0); ++i) scene->createObject("idle").addComponent<Idle>();
  Engine::instance().scenes().adopt(std::move(scene));
  Engine::instance().runFrame(1.0 / 60.0);  // Start
  for (auto _ : state) Engine::instance().runFrame(1.0 / 60.0);
  Engine::instance().reset();
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
