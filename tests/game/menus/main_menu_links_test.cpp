// The main menu's buttons that act at once: web pages from the links settings, control
// schemes and quitting. None of them asks for an advert.
#include <set>

#include "menu_test_world.h"

namespace {

using game::MainMenu;

// Wraps its tests in a check on adverts: the counts after setup must equal the counts at the end,
// so a new test here gets that rule without asking for it.
class MenuButtonsTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    menu = &world.emptyScene("MainMenu").createObject("MainMenu").addComponent<MainMenu>();
    world.frames(1);
    // Taken after the menu's first frame, so that adverts requested while it starts are not blamed
    // on a button.
    baseline = adCounts();
  }
  void TearDown() override {
    EXPECT_EQ(adCounts().interstitial, baseline.interstitial) << "these buttons ask for no advert";
    EXPECT_EQ(adCounts().bannerLeft, baseline.bannerLeft);
    MenuTest::TearDown();
  }

  // The settings folder of a scratch asset root, for files the test writes.
  void useScratchAssets() { platform::setAssetRoot(scratch); }

  // A plain, case-sensitive substring search, for tests where other log lines may surround the one
  // they want.
  static bool anyLineMentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  MainMenu* menu = nullptr;
  platform::AdCounts baseline;
};

// The order counts: the tests press the buttons in this order and compare the opened addresses by
// position, with RateUs first.
const char* const kLinkOperations[] = {"RateUs", "Moregames", "busAD", "busAd2", "privacypolicy"};

TEST_F(MenuButtonsTest, TheShippedLinksOpenFiveDifferentWebAddresses) {
  for (const char* operation : kLinkOperations) callOperation(*menu, operation);
  const std::vector<std::string>& opened = device.openedUrls();
  ASSERT_EQ(opened.size(), 5u) << "log: " << ::testing::PrintToString(platform::takeLogLines());
  // The set drops duplicates, so five entries mean that no two buttons share an address.
  EXPECT_EQ(std::set<std::string>(opened.begin(), opened.end()).size(), 5u);
  // Searching backwards from position 0 can only match at the start, which makes this a prefix
  // test.
  for (const std::string& address : opened) EXPECT_EQ(address.rfind("https://", 0), 0u) << address;
  EXPECT_NE(opened[0].find("details?id="), std::string::npos) << "RateUs opens this game's store page";
}

TEST_F(MenuButtonsTest, EachLinkOpensTheAddressUnderItsOwnKey) {
  // The menu was already created in SetUp, so the test also relies on the links being read when a
  // button is pressed and not when the menu starts.
  useScratchAssets();
  writeFile("settings/links.json", R"({
    "gameStorePage": "https://example.test/game", "developerStorePage": "https://example.test/developer",
    "siblingGame1StorePage": "https://example.test/sibling1", "siblingGame2StorePage": "https://example.test/sibling2",
    "privacyPolicyPage": "https://example.test/privacy" })");
  for (const char* operation : kLinkOperations) callOperation(*menu, operation);
  // Follows the order of kLinkOperations, so two swapped keys would fail here although all five
  // addresses open.
  EXPECT_EQ(device.openedUrls(),
            (std::vector<std::string>{"https://example.test/game", "https://example.test/developer",
                                      "https://example.test/sibling1", "https://example.test/sibling2",
                                      "https://example.test/privacy"}));
}

// Each case gives the content of the links file and a piece of text that the single log line must
// contain besides the file's name.
struct BadLinksCase {
  const char* name;
  const char* fileText;  // nullptr: no file at all
  const char* loggedText;
};

class BadLinksTest : public MenuButtonsTest, public ::testing::WithParamInterface<BadLinksCase> {};

TEST_P(BadLinksTest, OpensNothingAndSaysWhyInOneLine) {
  useScratchAssets();
  // In the missing case nothing is written, and the scratch root then has no links file.
  if (GetParam().fileText) writeFile("settings/links.json", GetParam().fileText);
  // Only this button is pressed, so gameStorePage is the key that matters in all the cases.
  menu->RateUs();
  EXPECT_EQ(device.counts().openUrl, 0);
  const std::vector<std::string> lines = platform::takeLogLines();
  // Exactly one line: a failed link must neither stay silent nor log again at a second level.
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_NE(lines[0].find("links.json"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(GetParam().loggedText), std::string::npos) << lines[0];
}

// The cases fail at successive stages: the file cannot be read, its text is cut short or is a list
// and not an object, or the object has no usable value. An absent key, a number and an empty
// string all count as unusable, and the log then names the key. The key_absent case holds a valid
// address under another key, which must not be opened instead.
INSTANTIATE_TEST_SUITE_P(
    MissingOrBroken, BadLinksTest,
    ::testing::Values(BadLinksCase{"missing", nullptr, "cannot read"},
                      BadLinksCase{"not_json", "{ \"gameStorePage\": ", "not a JSON object"},
                      BadLinksCase{"a_list", "[\"https://example.test\"]", "not a JSON object"},
                      BadLinksCase{"key_absent", "{ \"privacyPolicyPage\": \"https://example.test\" }", "gameStorePage"},
                      BadLinksCase{"not_text", "{ \"gameStorePage\": 42 }", "gameStorePage"},
                      BadLinksCase{"empty_text", "{ \"gameStorePage\": \"\" }", "gameStorePage"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuButtonsTest, SchemeButtonsChooseTheCarsTouchControls) {
  const std::pair<const char*, platform::ControlScheme> cases[] = {{"Buttens", platform::ControlScheme::Buttons},
                                                                   {"Tilt", platform::ControlScheme::Tilt},
                                                                   {"Steering", platform::ControlScheme::Wheel}};
  // The current scheme is shared static state. Each case asks for a different value than the one
  // before, so from the second on a button that did nothing would be noticed.
  for (const auto& [operation, scheme] : cases) {
    callOperation(*menu, operation);
    EXPECT_EQ(platform::ControlSchemes::current(), scheme) << operation;
  }
  EXPECT_EQ(device.counts().openUrl, 0);
}

TEST_F(MenuButtonsTest, QuitAsksTheDeviceToQuitThenLogsTheShippedWord) {
  menu->Quitapp();
  EXPECT_EQ(device.counts().quit, 1);
  // Quitting is recorded as a request, which is why the test can go on and inspect the log.
  EXPECT_TRUE(platform::Engine::instance().quitRequested());
  EXPECT_EQ(platform::takeLogLines(), std::vector<std::string>{"Quit"});
}

TEST_F(MenuButtonsTest, QuitLogsTheWordOfTheSettingsOrFallsBackToQuit) {
  useScratchAssets();
  writeFile("settings/menu.json", R"({ "quitLogWord": "Goodbye" })");
  menu->Quitapp();
  EXPECT_EQ(platform::takeLogLines(), std::vector<std::string>{"Goodbye"});

  // The same menu is used after the file is rewritten, so the word has to be read afresh at each
  // press.
  writeFile("settings/menu.json", R"({ "quitLogWord": "see you" })");
  menu->Quitapp();
  std::vector<std::string> lines = platform::takeLogLines();
  ASSERT_FALSE(lines.empty());
  // The complaint about the setting is logged before the fallback word, so the word is looked for
  // at the end.
  EXPECT_EQ(lines.back(), "Quit") << "a word with a space is not one word";
  EXPECT_TRUE(anyLineMentions(lines, "one word"));

  // With no file at all the fallback is the same, but the log has to name the file.
  std::filesystem::remove(scratch / "settings/menu.json");
  menu->Quitapp();
  lines = platform::takeLogLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Quit");
  EXPECT_TRUE(anyLineMentions(lines, "menu.json"));
  // All three presses reached the device: bad or missing settings change the logged word and do
  // not block quitting.
  EXPECT_EQ(device.counts().quit, 3);
}

}  // namespace
