// Showing a parent wakes every child, even when a child's OnEnable moves itself or a
// sibling to another parent while the walk is under way.
#include <gtest/gtest.h>

#include "support/world.h"

using namespace platform;
using testing_support::World;

namespace {

// Counts its OnEnable calls; optionally moves its own object under `moveTo` when enabled.
class Mover : public Behaviour {
 public:
  static void describe(TypeBuilder<Mover>&) {}
  void OnEnable() override {
    ++enables;
    if (moveTo) gameObject().transform().setParent(&moveTo->transform());
  }
  void OnDisable() override { ++disables; }
  GameObject* moveTo = nullptr;
  int enables = 0;
  int disables = 0;
};

struct ActivationTest : ::testing::Test {
  void SetUp() override {
    if (!Registry::instance().find("Mover")) Registry::instance().add<Mover>("Mover");
    scene = &world.emptyScene();
    panel = &scene->createObject("Panel");
    elsewhere = &scene->createObject("Elsewhere");
    for (const char* name : {"First", "Leaves", "Next", "Last"}) {
      movers.push_back(&scene->createObject(name, &panel->transform()).addComponent<Mover>());
    }
    panel->setActive(false);
    world.frames(1);
    for (Mover* mover : movers) mover->enables = mover->disables = 0;
  }
  World world;
  Scene* scene = nullptr;
  GameObject* panel = nullptr;
  GameObject* elsewhere = nullptr;
  std::vector<Mover*> movers;
};

TEST_F(ActivationTest, AChildThatLeavesInOnEnableDoesNotMakeItsNextSiblingMissed) {
  movers[1]->moveTo = elsewhere;  // "Leaves" re-parents itself as it wakes
  panel->setActive(true);
  for (const Mover* mover : movers) {
    EXPECT_EQ(mover->enables, 1) << mover->gameObject().name() << " should be enabled once";
  }
  EXPECT_EQ(panel->transform().childCount(), 3);
  EXPECT_EQ(movers[1]->gameObject().parent(), elsewhere);
  EXPECT_TRUE(movers[2]->gameObject().activeInHierarchy());
}

TEST_F(ActivationTest, AChildThatMovesUnderALaterSiblingEndsShownAndHidingReachesEveryone) {
  movers[0]->moveTo = &movers[3]->gameObject();  // "First" moves under "Last", later in the walk
  panel->setActive(true);
  movers[0]->moveTo = nullptr;
  for (const Mover* mover : movers) {
    EXPECT_TRUE(mover->gameObject().activeInHierarchy()) << mover->gameObject().name();
    EXPECT_EQ(mover->enables - mover->disables, 1) << mover->gameObject().name() << " ends enabled";
  }
  for (Mover* mover : movers) mover->enables = mover->disables = 0;
  panel->setActive(false);
  for (const Mover* mover : movers) {
    EXPECT_EQ(mover->disables, 1) << mover->gameObject().name();
    EXPECT_FALSE(mover->gameObject().activeInHierarchy()) << mover->gameObject().name();
  }
}

}  // namespace
