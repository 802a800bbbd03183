// Objects, transforms, lookup and the name registry.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/transform_watch.h"
#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

class Holder : public Behaviour {
 public:
  static void describe(TypeBuilder<Holder>& type) {
    type.field("count", &Holder::count)
        .field("target", &Holder::target)
        .field("points", &Holder::points)
        .staticField("shared", &Holder::shared)
        .operation("bump", &Holder::bump)
        .operation("add", &Holder::add)
        .operation("rename", &Holder::rename);
  }
  int count = 0;
  GameObject* target = nullptr;
  std::vector<Transform*> points;
  static inline int shared = 0;
  void bump() { ++count; }
  void add(int n) { count += n; }
  void rename(std::string name) { gameObject().setName(name); }
};

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << " " << a.y << " " << a.z;
}

struct ObjectTest : ::testing::Test {
  void SetUp() override { Registry::instance().add<Holder>("Holder"); }
  World world;
};

TEST_F(ObjectTest, WorldPoseComposesThroughParents) {
  Scene& scene = world.emptyScene();
  GameObject& parent = scene.createObject("parent");
  GameObject& child = scene.createObject("child", &parent.transform());
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalEulerAngles({0, 90, 0});
  child.transform().setLocalPosition({0, 0, -2});  // two metres ahead of the parent
  expectNear(child.transform().position(), parent.transform().position() + parent.transform().forward() * 2.f);
  expectNear(parent.transform().forward(), {-1, 0, 0});  // yaw +90 turns left
  child.transform().setPosition({0, 5, 0});
  expectNear(child.transform().position(), {0, 5, 0});
  child.transform().setRotation(quatFromEulerDegrees({0, 30, 0}));
  expectNear(child.transform().eulerAngles(), {0, 30, 0});
  expectNear(child.transform().localEulerAngles(), {0, 300, 0});
}

// World poses are kept between reads: every change on the chain must reach the
// grandchild, and placing in world space must undo the chain, scaled or not.
TEST_F(ObjectTest, CachedWorldPoseFollowsEveryChangeUpTheChain) {
  Scene& scene = world.emptyScene();
  GameObject& root = scene.createObject("root");
  GameObject& middle = scene.createObject("middle", &root.transform());
  GameObject& leaf = scene.createObject("leaf", &middle.transform());
  GameObject& other = scene.createObject("other");
  middle.transform().setLocalPosition({0, 0, -2});
  leaf.transform().setLocalPosition({1, 0, 0});
  expectNear(leaf.transform().position(), {1, 0, -2});  // read once: now cached

  root.transform().setLocalPosition({5, 0, 0});
  expectNear(leaf.transform().position(), {6, 0, -2});
  root.transform().setLocalEulerAngles({0, 90, 0});  // yaw +90: -z turns to -x, +x to -z
  expectNear(leaf.transform().position(), {3, 0, -1});
  expectNear(leaf.transform().forward(), {-1, 0, 0});
  root.transform().setLocalScale({2, 2, 2});
  expectNear(leaf.transform().position(), {1, 0, -2});
  leaf.transform().setParent(&other.transform());  // keeps its local pose under the new parent
  expectNear(leaf.transform().position(), {1, 0, 0});
  leaf.transform().setParent(&middle.transform());

  struct Case {
    Vec3 rootScale;
    Vec3 target;
  };
  for (const Case& c : {Case{{1, 1, 1}, {4, 3, -7}}, Case{{2, 1, 0.5f}, {-3, 1, 2}}}) {
    root.transform().setLocalScale(c.rootScale);
    leaf.transform().setPosition(c.target);
    expectNear(leaf.transform().position(), c.target);
    expectNear(middle.transform().transformPoint(middle.transform().inverseTransformPoint(c.target)), c.target);
    leaf.transform().setPositionAndRotation(c.target + Vec3(1, 0, 0), quatFromEulerDegrees({0, 45, 0}));
    expectNear(leaf.transform().position(), c.target + Vec3(1, 0, 0));
    expectNear(leaf.transform().eulerAngles(), {0, 45, 0});
  }
}

// Physics and the AI driver keep a version and compare it later: every change on the chain
// must give a new one, reparenting onto a chain moved more or less often included, and a
// former parent's moves must no longer count.
TEST_F(ObjectTest, VersionMovesWithEveryChangeUpTheChainOnly) {
  Scene& scene = world.emptyScene();
  GameObject& car = scene.createObject("car");
  GameObject& wheel = scene.createObject("wheel", &car.transform());
  GameObject& tyre = scene.createObject("tyre", &wheel.transform());
  GameObject& busy = scene.createObject("busy");
  for (int i = 0; i < 5; ++i) busy.transform().setLocalPosition({float(i), 0, 0});
  Transform& t = tyre.transform();
  std::vector<std::uint64_t> seen{t.version()};
  const auto expectNew = [&](const char* what) {
    EXPECT_EQ(std::count(seen.begin(), seen.end(), t.version()), 0) << what;
    seen.push_back(t.version());
  };
  car.transform().setLocalPosition({1, 0, 0});
  expectNew("grandparent moved");
  wheel.transform().setLocalEulerAngles({0, 10, 0});
  expectNew("parent turned");
  t.setParent(&busy.transform());
  expectNew("onto a chain changed more often");
  t.setParent(nullptr);
  expectNew("to the root");
  t.setParent(&wheel.transform());
  expectNew("back under the wheel");
  const std::uint64_t settled = t.version();
  busy.transform().setLocalPosition({9, 9, 9});
  EXPECT_EQ(t.version(), settled) << "a former parent moved";
  car.transform().setLocalPosition({2, 0, 0});
  expectNew("grandparent moved again");
  expectNear(t.position(), car.transform().position());  // and the cached pose followed
}

// A watcher of everything under one root (physics' statics, a route's waypoints) asks the
// root alone whether anything there moved: a change at any depth, or a transform moved in,
// must show; a change beside it must not.
TEST_F(ObjectTest, SubtreeVersionShowsChangesAtOrBelowOnly) {
  Scene& scene = world.emptyScene();
  GameObject& track = scene.createObject("track");
  GameObject& piece = scene.createObject("piece", &track.transform());
  GameObject& kerb = scene.createObject("kerb", &piece.transform());
  GameObject& elsewhere = scene.createObject("elsewhere");
  const auto latestUnder = [](const Transform& t) { return std::max(t.version(), t.subtreeVersion()); };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool showsOnTrack;
    bool showsOnPiece;
  };
  const Case cases[] = {
      {"kerb moved", [&] { kerb.transform().setLocalPosition({1, 0, 0}); }, true, true},
      {"track moved", [&] { track.transform().setLocalScale({2, 2, 2}); }, true, true},
      {"piece turned", [&] { piece.transform().setLocalEulerAngles({0, 5, 0}); }, true, true},
      {"another root moved", [&] { elsewhere.transform().setLocalPosition({3, 0, 0}); }, false, false},
      {"moved in under the kerb", [&] { elsewhere.transform().setParent(&kerb.transform()); }, true, true},
      {"moved out (the tree's shape tells that)", [&] { elsewhere.transform().setParent(nullptr); }, false, false},
  };
  for (const Case& c : cases) {
    const std::uint64_t trackBefore = latestUnder(track.transform());
    const std::uint64_t pieceBefore = latestUnder(piece.transform());
    c.change();
    EXPECT_EQ(latestUnder(track.transform()) > trackBefore, c.showsOnTrack) << c.what;
    EXPECT_EQ(latestUnder(piece.transform()) > pieceBefore, c.showsOnPiece) << c.what;
  }
}

// A stale pose's descendants are all stale, so marking stops at one already stale: reads
// of only part of a chain between changes must still leave the rest to follow.
TEST_F(ObjectTest, PartlyReadChainsFollowLaterChanges) {
  Scene& scene = world.emptyScene();
  GameObject& car = scene.createObject("car");
  GameObject& wheel = scene.createObject("wheel", &car.transform());
  GameObject& tyre = scene.createObject("tyre", &wheel.transform());
  wheel.transform().setLocalPosition({1, 0, 0});
  tyre.transform().setLocalPosition({0, 1, 0});
  expectNear(tyre.transform().position(), {1, 1, 0});
  car.transform().setLocalPosition({10, 0, 0});
  expectNear(wheel.transform().position(), {11, 0, 0});  // the tyre is left unread
  car.transform().setLocalPosition({20, 0, 0});
  wheel.transform().setLocalPosition({2, 0, 0});
  expectNear(tyre.transform().position(), {22, 1, 0});
  car.transform().setLocalPosition({30, 0, 0});  // the wheel is stale, the tyre read
  expectNear(tyre.transform().position(), {32, 1, 0});
  GameObject& spare = scene.createObject("spare", &tyre.transform());
  car.transform().setLocalPosition({40, 0, 0});
  expectNear(spare.transform().position(), {42, 1, 0});
  expectNear(tyre.transform().position(), {42, 1, 0});
}

TEST_F(ObjectTest, EulerAnglesRoundTrip) {
  const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {0, 180, 0}, {-50, 0, 0}};
  for (const Vec3& c : cases) {
    const Quat q = quatFromEulerDegrees(c);
    const Quat back = quatFromEulerDegrees(eulerDegreesFromQuat(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.f, 1e-5f) << c.x << " " << c.y << " " << c.z;
  }
}

TEST_F(ObjectTest, RotateSelfTurnsAboutOwnAxes) {
  Scene& scene = world.emptyScene();
  Transform& t = scene.createObject("wheel").transform();
  t.setLocalEulerAngles({0, 90, 0});
  t.rotateSelf({-50, 0, 0});
  expectNear(t.right(), {0, 0, -1});  // the own x axis (turned by the yaw) stays the axle
}

TEST_F(ObjectTest, PathsTagsAndChildren) {
  Scene& scene = world.emptyScene();
  GameObject& root = scene.createObject("Root");
  GameObject& a = scene.createObject("A", &root.transform());
  GameObject& b = scene.createObject("B", &root.transform());
  b.setTag("cone");
  EXPECT_EQ(scene.find("/Root/B"), &b);
  EXPECT_EQ(scene.find("/Root/Missing"), nullptr);
  EXPECT_EQ(scene.find("Root"), nullptr);
  EXPECT_EQ(b.path(), "/Root/B");
  EXPECT_EQ(root.transform().child(0), &a.transform());
  EXPECT_EQ(root.transform().child(2), nullptr);
  EXPECT_EQ(scene.findWithTag("cone"), &b);
  b.setActive(false);
  EXPECT_EQ(scene.findWithTag("cone"), nullptr) << "lookup by tag sees shown objects only";
}

// Statics and routes watch many transforms at once: a look names those that may have moved
// since the last (all at first), and passes over the rest even when something beside them,
// under the same root, moves every time.
TEST_F(ObjectTest, TransformWatchNamesWhatMayHaveMovedAndPassesOverTheRest) {
  Scene& scene = world.emptyScene();
  GameObject& level = scene.createObject("level");
  GameObject& props = scene.createObject("props", &level.transform());
  GameObject& cone = scene.createObject("cone", &props.transform());
  GameObject& barrier = scene.createObject("barrier", &props.transform());
  GameObject& car = scene.createObject("car", &level.transform());
  GameObject& wheel = scene.createObject("wheel", &car.transform());
  TransformWatch watch;
  watch.watch({&cone.transform(), &barrier.transform(), &wheel.transform()});
  using Moved = std::vector<std::uint32_t>;
  EXPECT_EQ(watch.look(), (Moved{0, 1, 2}));
  EXPECT_EQ(watch.look(), Moved{});
  car.transform().setLocalPosition({0, 0, 1});
  EXPECT_EQ(watch.look(), Moved{2}) << "the car's wheel moved with it; the props did not";
  barrier.transform().setLocalPosition({1, 0, 0});
  EXPECT_EQ(watch.look(), Moved{1});
  level.transform().setLocalPosition({0, 1, 0});
  EXPECT_EQ(watch.look(), (Moved{0, 1, 2})) << "a move above reaches everything below";
}

// Contacts and tweens hold objects that may be destroyed under them, and ask by id.
TEST_F(ObjectTest, SceneHoldsAnObjectUntilItIsGoneAndOnlyUnderItsOwnId) {
  Scene& scene = world.emptyScene();
  GameObject& root = scene.createObject("Root");
  GameObject& doomed = scene.createObject("Doomed", &root.transform());
  GameObject& child = scene.createObject("Child", &doomed.transform());
  GameObject& last = scene.createObject("Last");
  const std::uint64_t doomedId = doomed.id();
  const std::uint64_t childId = child.id();
  EXPECT_TRUE(scene.holds(&root, root.id()));
  EXPECT_TRUE(scene.holds(&child, childId));
  EXPECT_TRUE(scene.holds(&last, last.id()));
  EXPECT_FALSE(scene.holds(&root, last.id()));
  EXPECT_FALSE(scene.holds(nullptr, root.id()));
  scene.destroy(doomed);
  EXPECT_TRUE(scene.holds(&doomed, doomedId)) << "it goes at the end of the frame";
  scene.purgeDestroyed();
  EXPECT_FALSE(scene.holds(&doomed, doomedId));
  EXPECT_FALSE(scene.holds(&child, childId));
  EXPECT_TRUE(scene.holds(&root, root.id()));
  EXPECT_TRUE(scene.holds(&last, last.id()));
}

TEST_F(ObjectTest, RegistryReadsWritesAndCalls) {
  Scene& scene = world.emptyScene();
  GameObject& object = scene.createObject("holder");
  auto& holder = object.addComponent<Holder>();
  const TypeInfo& type = holder.type();
  ASSERT_EQ(&type, Registry::instance().find("Holder"));
  type.field("count")->set(&holder, Value(7));
  EXPECT_EQ(holder.count, 7);
  type.field("count")->set(&holder, Value(std::string("seven")));
  EXPECT_EQ(holder.count, 7) << "a value of the wrong kind changes nothing";
  type.field("target")->set(&holder, Value(&object));
  EXPECT_EQ(holder.target, &object);
  type.field("points")->set(&holder, Value(ValueList{Value(&object), Value()}));
  ASSERT_EQ(holder.points.size(), 2u);
  EXPECT_EQ(holder.points[0], &object.transform());
  EXPECT_EQ(holder.points[1], nullptr);
  type.field("shared")->set(nullptr, Value(3));
  EXPECT_EQ(Holder::shared, 3);
  type.operation("bump")->invoke(holder, 0, {});
  type.operation("add")->invoke(holder, 5, {});
  type.operation("rename")->invoke(holder, 0, "renamed");
  EXPECT_EQ(holder.count, 13);
  EXPECT_EQ(object.name(), "renamed");
  EXPECT_EQ(type.operation("missing"), nullptr);
}

TEST_F(ObjectTest, ComponentAddedAtRunTimeWakesAtOnceAndFindsByType) {
  Scene& scene = world.emptyScene();
  GameObject& object = scene.createObject("holder");
  object.setActive(false);
  auto& holder = object.addComponent<Holder>();
  EXPECT_FALSE(holder.isActiveAndEnabled());
  object.setActive(true);
  EXPECT_TRUE(holder.isActiveAndEnabled());
  EXPECT_EQ(scene.findFirst<Holder>(), &holder);
  EXPECT_EQ(object.getComponent(*Registry::instance().find("Holder")), &holder);
}

}  // namespace
