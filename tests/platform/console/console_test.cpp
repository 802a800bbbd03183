// The console's own commands on a small scene built in code: the table and `help`, calls
// with and without an argument, sliders, tags, the log, the time scale, `:Type[i]`, the
// asynchronous load in flight, and the errors a script meets.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/console/console.h"
#include "platform/log/log.h"
#include "platform/ui/widgets.h"
#include "support/world.h"

namespace {

using platform::Console;
using platform::GameObject;
using platform::Output;

// A behaviour with operations of every argument kind and a static, as the game's have.
class Dial : public platform::Behaviour {
 public:
  // The console reaches members through the names given here. `name` is left out, so the tests
  // read it straight from the object.
  static void describe(platform::TypeBuilder<Dial>& type) {
    type.field("turns", &Dial::turns)
        .staticField("Dialled", &Dial::Dialled)
        .operation("bump", &Dial::bump)
        .operation("turnTo", &Dial::turnTo)
        .operation("label", &Dial::label);
  }
  void bump() { ++turns; }
  void turnTo(int to) { turns = to; }
  void label(std::string text) { name = std::move(text); }
  int turns = 0;
  std::string name;
  // Shared by the whole process and not reset by the fixture, so a test must set it before reading
  // it.
  static inline int Dialled = 0;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Registry& registry = platform::Registry::instance();
    platform::registerWidgetTypes(registry);
    // The registry is a single instance that outlives each test, while SetUp runs before every
    // one; the check keeps Dial from being added twice.
    if (!registry.find("Dial")) registry.add<Dial>("Dial");
    scene = &world.emptyScene("bench");
    GameObject& panel = scene->createObject("Panel");
    GameObject& knob = scene->createObject("Knob", &panel.transform());
    // Two Dials on one object give `:Dial[i]` something to choose between. They start with
    // different turns, 0 and 7, so a test can tell which one a reference reached.
    first = &knob.addComponent<Dial>();
    second = &knob.addComponent<Dial>();
    second->turns = 7;
    knob.setTag("Knob");
    GameObject& slider = scene->createObject("Volume", &panel.transform());
    slider.addComponent<platform::Slider>();
    // Lets commands that run frames, such as `advance`, drive the test's world, one frame of the
    // given length per call.
    console.hooks().runFrame = [this](double seconds) { world.frames(1, seconds); };
  }
  // The time scale is global, so a test that leaves it at 0.5 would slow down the tests after it.
  void TearDown() override { platform::Time::setTimeScale(1.f); }

  // Runs one console line, checks whether it succeeded and hands back what it printed. A refused
  // command is thus tested twice: by its result here and by its error text in the caller.
  Output run(const std::string& line, bool expectSuccess = true) {
    Output out;
    EXPECT_EQ(console.execute(line, out), expectSuccess) << line;
    return out;
  }

  // Declared before the console so that it outlives it: members are destroyed in reverse order,
  // and the console's hook uses the world.
  testing_support::World world;
  platform::Scene* scene = nullptr;
  Dial* first = nullptr;
  Dial* second = nullptr;
  Console console;
};

TEST_F(ConsoleTest, HelpListsEveryCommandByItsUsageAndAnAddedOneToo) {
  console.add({"honk", "honk [TIMES]", true, [](const platform::Words&, Output& out) { out.push_back("honk"); }});
  const Output help = run("help");
  // Help prints one line per command, the added one included. A wrong count stops the test here,
  // before the lines are compared.
  ASSERT_EQ(help.size(), console.commands().size());
  for (const platform::Command& command : console.commands()) {
    EXPECT_NE(std::find(help.begin(), help.end(), command.usage), help.end()) << command.name;
    EXPECT_EQ(command.usage.substr(0, command.name.size()), command.name);
  }
  // An added command goes to the end of the table, and help keeps the table's order.
  EXPECT_EQ(help.back(), "honk [TIMES]");
  EXPECT_EQ(run("honk"), Output{"honk"});
}

TEST_F(ConsoleTest, AnAddedCommandReplacesOneOfTheSameName) {
  const std::size_t count = console.commands().size();
  console.add({"scene", "scene", true, [](const platform::Words&, Output& out) { out.push_back("mine"); }});
  // An unchanged count shows that the entry was replaced rather than appended; the next line shows
  // that the new handler is the one that runs.
  EXPECT_EQ(console.commands().size(), count);
  EXPECT_EQ(run("scene"), Output{"mine"});
}

TEST_F(ConsoleTest, CallRunsAnOperationWithItsArgument) {
  // A reference without a path finds the type anywhere in the scene, and with two Dials it reaches
  // the first. A call that succeeds prints nothing.
  EXPECT_TRUE(run("call Dial.bump").empty());
  EXPECT_EQ(first->turns, 1);
  run("call /Panel/Knob.turnTo 12");
  EXPECT_EQ(first->turns, 12);
  run("call Dial.label left");
  EXPECT_EQ(first->name, "left");
  // A missing argument, one of the wrong kind and an unknown operation each get their own message.
  EXPECT_EQ(run("call Dial.turnTo", false), Output{"error: usage: call REF INT"});
  EXPECT_EQ(run("call Dial.turnTo x", false), Output{"error: 'turnTo' takes a whole number"});
  EXPECT_EQ(run("call Dial.spin", false), Output{"error: Dial has no operation 'spin'"});
}

TEST_F(ConsoleTest, TheIthComponentOfATypeIsReachedByIndex) {
  // Leaving out the index means the same as [0].
  EXPECT_EQ(run("get /Panel/Knob:Dial.turns"), Output{"0"});
  EXPECT_EQ(run("get /Panel/Knob:Dial[0].turns"), Output{"0"});
  EXPECT_EQ(run("get /Panel/Knob:Dial[1].turns"), Output{"7"});
  // The write and the call must both land on the second Dial, 7 to 9 to 10, while the first stays
  // at 0.
  run("set /Panel/Knob:Dial[1].turns 9");
  EXPECT_EQ(second->turns, 9);
  run("call /Panel/Knob:Dial[1].bump");
  EXPECT_EQ(second->turns, 10);
  EXPECT_EQ(first->turns, 0);
  EXPECT_EQ(run("get /Panel/Knob:Dial[2].turns", false),
            Output{"error: '/Panel/Knob:Dial[2].turns': index 2 is outside 0..1"});
  // With no component of the type there is no valid index to quote, so the error names the missing
  // type instead of a range.
  EXPECT_EQ(run("get /Panel:Dial[0]", false), Output{"error: /Panel has no Dial"});
}

TEST_F(ConsoleTest, SlideMovesAShownSliderOnly) {
  run("slide /Panel/Volume 0.25");
  EXPECT_EQ(run("get /Panel/Volume:Slider.value"), Output{"0.25"});
  // Hiding the panel hides the slider below it, so the command must look at the whole chain of
  // parents and not just at the slider's own flag.
  run("set /Panel.active false");
  EXPECT_EQ(run("slide /Panel/Volume 0.5", false), Output{"error: /Panel/Volume is not shown"});
  EXPECT_EQ(run("slide /Panel/Knob 0.5", false), Output{"error: /Panel/Knob has no Slider"});
}

TEST_F(ConsoleTest, TaggedPrintsEveryShownObjectWithTheTag) {
  run("teleport /Panel/Knob 1 2 3");
  EXPECT_EQ(run("tagged Knob"), Output{"/Panel/Knob 1 2 3"});
  run("set /Panel.active false");
  EXPECT_TRUE(run("tagged Knob").empty());
}

TEST_F(ConsoleTest, LogPrintsTheLinesSinceTheLastLog) {
  // Empties the log of whatever was written before this test; those lines would otherwise come
  // first in the output below.
  platform::takeLogLines();
  platform::debugLog("first line");
  platform::debugLog("second line");
  EXPECT_EQ(run("log"), (Output{"first line", "second line"}));
  EXPECT_TRUE(run("log").empty());
}

TEST_F(ConsoleTest, TimescaleSetsAndPrintsTheScale) {
  EXPECT_EQ(run("timescale"), Output{"1"});
  EXPECT_TRUE(run("timescale 0.5").empty());
  EXPECT_EQ(run("timescale"), Output{"0.5"});
  // `advance` counts real seconds, so one second at scale 0.5 moves game time by half a second.
  // The tolerance leaves room for about one frame.
  run("advance 1");
  EXPECT_NEAR(platform::Time::time(), 0.5, 0.02);
  EXPECT_EQ(run("timescale -1", false), Output{"error: the time scale is 0 or more"});
  EXPECT_EQ(run("timescale fast", false), Output{"error: the time scale must be a number, got 'fast'"});
  // Both refused values must leave the earlier 0.5 in place.
  EXPECT_EQ(run("timescale"), Output{"0.5"});
}

TEST_F(ConsoleTest, LoadingSaysNoneWithoutALoadInFlight) { EXPECT_EQ(run("loading"), Output{"none"}); }

TEST_F(ConsoleTest, QuitIsRememberedAndStaticsReadWithoutAnInstance) {
  Dial::Dialled = 3;
  EXPECT_EQ(run("get Dial.Dialled"), Output{"3"});
  EXPECT_FALSE(console.quitRequested());
  // Quitting just sets a flag for the owner of the console to read; the call returns as usual.
  run("quit");
  EXPECT_TRUE(console.quitRequested());
}

TEST_F(ConsoleTest, UnknownCommandsAndCommentsAndBlankLines) {
  // Another test adds a `honk` command, but each test has a console of its own, so here the name
  // is unknown.
  EXPECT_EQ(run("honk", false), Output{"error: unknown command 'honk'"});
  EXPECT_TRUE(run("# a comment").empty());
  EXPECT_TRUE(run("   ").empty());
  EXPECT_EQ(run("frames x", false), Output{"error: frames takes a whole number of frames"});
  EXPECT_EQ(run("teleport /Panel 1 2", false), Output{"error: usage: teleport REF X Y Z [YAW]"});
}

// A command's usage is also how many words it takes; values must fit what they set, and a
// refused one changes nothing.
TEST_F(ConsoleTest, ArgumentsBeyondTheUsageOrTheRangeAreRefusedAndChangeNothing) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Several values sit just past a limit: 216001 frames is one more than 60 * 3600, and 3601 is
  // one second over the hour. 1e39 is beyond the largest float, about 3.4e38, and is refused as
  // not a number.
  const Case cases[] = {
      {"quit extra words", "error: usage: quit (too many arguments)"},
      {"get Dial.turns more", "error: usage: get REF (too many arguments)"},
      {"teleport /Panel 1 2 3 4 5", "error: usage: teleport REF X Y Z [YAW] (too many arguments)"},
      {"set /Panel/Knob:Dial.turns 4 5", "error: expected one value, got 2 words"},
      {"set /Panel/Volume:Slider.value 1e39", "error: the value must be a number, got '1e39'"},
      {"slide /Panel/Volume inf", "error: the slider value must be a number, got 'inf'"},
      {"teleport /Panel 1e6 0 0", "error: x runs from -100000 to 100000, got '1e6'"},
      {"frames 216001", "error: frames takes at most 216000 frames (an hour at 60 a second)"},
      {"advance 3601", "error: advance runs from 0 to 3600, got '3601'"},
      {"advance nan", "error: advance must be a number, got 'nan'"},
      {"timescale 101", "error: the time scale is at most 100"},
  };
  // The lines run one after another on the same scene, so the checks below would catch a change
  // left behind by the refused quit, set, teleport or timescale lines.
  for (const Case& c : cases) EXPECT_EQ(run(c.line, false), Output{c.error}) << c.line;
  EXPECT_FALSE(console.quitRequested());
  EXPECT_EQ(run("get /Panel/Knob:Dial.turns"), Output{"0"});
  EXPECT_EQ(run("pos /Panel"), Output{"0 0 0"});
  EXPECT_EQ(run("timescale"), Output{"1"});
  // A usage ending in "..." has no upper limit, hence no value. Otherwise optional words count and
  // the command's own name does not: "adcard [close]" takes at most 1.
  EXPECT_EQ(platform::args::mostArguments("set REF VALUE..."), std::nullopt);
  EXPECT_EQ(platform::args::mostArguments("adcard [close]"), 1u);
}

}  // namespace
