/*
 * Decodes short byte strings to code points, one table row each, and compares the whole result, so
 * a wrong number of replacement characters fails as well as a wrong value.
 */
#include "platform/render/utf8.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::render {
namespace {

std::vector<char32_t> decode(std::string_view text) {
  std::vector<char32_t> points;
  // nextCodePoint moves the position forward itself; if it ever failed to, this loop would not
  // end.
  for (std::size_t at = 0; at < text.size();) points.push_back(nextCodePoint(text, at));
  return points;
}

struct Case {
  const char* name;
  std::string_view text;
  std::vector<char32_t> expected;
};

class Utf8Test : public ::testing::TestWithParam<Case> {};

TEST_P(Utf8Test, Decodes) { EXPECT_EQ(decode(GetParam().text), GetParam().expected); }

constexpr char32_t kBad = kReplacementCharacter;

// The bytes e2 82 ac carry 2, 02 and 2c, which join to 20AC. The literal is split before 5 because
// a hex escape would swallow the digit.
INSTANTIATE_TEST_SUITE_P(Texts, Utf8Test,
                         ::testing::Values(Case{"Ascii", "Go!", {'G', 'o', '!'}},
                                           Case{"TwoBytes", "caf\xc3\xa9", {'c', 'a', 'f', 0xE9}},
                                           Case{"ThreeBytes", "\xe2\x82\xac" "5", {0x20AC, '5'}},
                                           Case{"FourBytes", "\xf0\x9f\x9a\x93", {0x1F693}},
                                           Case{"CutShort", "a\xe2\x82", {'a', kBad}},
                                           Case{"LoneContinuation", "\x80x", {kBad, 'x'}},
                                           Case{"OverlongSlash", "\xc0\xaf", {kBad}},
                                           Case{"Surrogate", "\xed\xa0\x80", {kBad}},
                                           Case{"NotALeadByte", "\xff" "a", {kBad, 'a'}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::render
