/*
 * Checks the synthesised sound clips as raw 16-bit stereo samples, without playing them. A table
 * of expected clips drives the parameterised tests, which compare length, loop flag, loudness and
 * the joins at the ends of each clip. Most checks read the one shared set, while the length test
 * also builds a second synthesiser that makes clips on first use and must agree with the shared
 * one. The remaining tests cover the list of names, the buzzer's length against the countdown's,
 * and the answers for an unknown name.
 */
#include "platform/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/audio/shared_clips.h"

namespace platform::audio {
namespace {

// The bounds are in seconds and inclusive. They are wide on purpose, to catch a clip of the wrong
// order of length rather than to fix its exact duration.
struct ExpectedClip {
  const char* name;
  double minSeconds;
  double maxSeconds;
  bool loops;
};

// The order of the rows matters: ListsExactlyTheGamesClipsInAFixedOrder compares names() with this
// table from top to bottom, so a new clip must be added at the same place in both.
const ExpectedClip kExpected[] = {
    {"siren", 0.8, 3.0, true},     {"alarm", 1.0, 5.0, false},    {"countdown", 0.05, 0.4, false},
    {"buzzer", 0.3, 1.5, false},   {"cone_hit", 0.1, 0.6, false}, {"victory", 0.5, 2.5, false},
    {"win_sting", 1.0, 4.0, false}, {"seatbelt", 0.05, 0.5, false}, {"ui_tap", 0.02, 0.2, false},
    {"level_beat", 0.2, 0.6, false},
    {"engine", 0.5, 3.0, true},    {"parking_bg", 3.0, 12.0, true}, {"race_bg", 3.0, 12.0, true},
};

// One channel of an interleaved stereo clip.
std::vector<int> channel(const std::vector<int16_t>& samples, int side) {
  std::vector<int> values;
  // Left and right samples alternate, so side 0 reads indices 0, 2, 4 and side 1 reads 1, 3, 5.
  for (size_t i = side; i < samples.size(); i += 2) values.push_back(samples[i]);
  return values;
}

double peakDbfs(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  // Full scale, 32768, is 0 dBFS, and a peak of about 23198 gives -3. A silent clip gives minus
  // infinity, which fails the loudness test as it should.
  return 20.0 * std::log10(peak / 32768.0);
}

class EveryClip : public testing::TestWithParam<ExpectedClip> {};

TEST_P(EveryClip, ExistsWithAPlausibleDurationAndLoopFlag) {
  const ExpectedClip& expected = GetParam();
  const ClipSynth& clips = sharedClips();
  ASSERT_TRUE(clips.has(expected.name));
  EXPECT_GE(clips.duration(expected.name), expected.minSeconds);
  EXPECT_LE(clips.duration(expected.name), expected.maxSeconds);
  EXPECT_EQ(clips.madeToLoop(expected.name), expected.loops);
  // A remainder would mean a clip that ends halfway through a frame, with a left sample and no
  // right one.
  EXPECT_EQ(clips.samples(expected.name).size() % ClipSynth::kChannels, 0u);
}

// The length is told without synthesising (headless reads only that): it must be the
// length the samples have, whichever way the clips are made, and the same samples.
TEST_P(EveryClip, HasTheSameLengthAndSamplesMadeOnFirstUseAsInTheBackground) {
  const char* name = GetParam().name;
  const ClipSynth onFirstUse(ClipSynth::Synthesis::OnFirstUse);
  // The length is asked for before any samples are requested from this fresh synthesiser, so it
  // cannot be read off samples that an earlier call made.
  const double told = onFirstUse.duration(name);
  const std::vector<int16_t>& samples = onFirstUse.samples(name);
  EXPECT_EQ(told, static_cast<double>(samples.size()) / ClipSynth::kChannels / ClipSynth::kSampleRate);
  EXPECT_EQ(told, sharedClips().duration(name));
  EXPECT_TRUE(samples == sharedClips().samples(name));
}

TEST_P(EveryClip, PeaksNearMinusThreeDbfsWithoutTouchingFullScale) {
  const std::vector<int16_t>& samples = sharedClips().samples(GetParam().name);
  for (int16_t s : samples) ASSERT_LT(std::abs(static_cast<int>(s)), 32767);
  // The tolerance allows peaks from about 21900 to 24570.
  EXPECT_NEAR(peakDbfs(samples), -3.0, 0.5);
}

TEST_P(EveryClip, JoinsWithoutClickWhereItStartsOrWraps) {
  const ExpectedClip& expected = GetParam();
  const std::vector<int16_t>& samples = sharedClips().samples(expected.name);
  for (int side = 0; side < ClipSynth::kChannels; ++side) {
    const std::vector<int> wave = channel(samples, side);
    if (expected.loops) {
      // Seamless: the step from the last sample back to the first is no bigger than the steps
      // the clip takes anyway (its 99th percentile).
      std::vector<int> steps;
      for (size_t i = 1; i < wave.size(); ++i) steps.push_back(std::abs(wave[i] - wave[i - 1]));
      // nth_element puts the right value at that index without sorting the rest. With 1000 steps
      // it is index 990, which leaves nine steps at least as large above it.
      std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
      const int typicalStep = steps[steps.size() * 99 / 100];
      EXPECT_LE(std::abs(wave.front() - wave.back()), typicalStep) << "side " << side;
    } else {
      // A one-shot fades in from and out to silence, so starting or ending it cannot click.
      EXPECT_LE(std::abs(wave.front()), 16) << "side " << side;
      // 16 out of 32768 is about -66 dBFS, a step too small to be heard as a click.
      EXPECT_LE(std::abs(wave.back()), 16) << "side " << side;
    }
  }
}

// The clip name becomes part of the test name, so it must be unique and hold nothing but letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Clips, EveryClip, testing::ValuesIn(kExpected),
                         [](const testing::TestParamInfo<ExpectedClip>& info) { return std::string(info.param.name); });

TEST(ClipSynth, ListsExactlyTheGamesClipsInAFixedOrder) {
  std::vector<std::string> expected;
  for (const ExpectedClip& clip : kExpected) expected.push_back(clip.name);
  EXPECT_EQ(sharedClips().names(), expected);
}

TEST(ClipSynth, StartBuzzerIsLongerThanTheCountdownBeep) {
  EXPECT_GT(sharedClips().duration("buzzer"), 2 * sharedClips().duration("countdown"));
}

TEST(ClipSynth, UnknownNameHasNoSamplesAndAMessageNamingIt) {
  const ClipSynth& clips = sharedClips();
  EXPECT_FALSE(clips.has("sirne"));
  EXPECT_TRUE(clips.samples("sirne").empty());
  EXPECT_EQ(clips.duration("sirne"), 0.0);
  const std::string message = clips.unknownClipMessage("sirne");
  EXPECT_NE(message.find("'sirne'"), std::string::npos);
  // The misspelt name does not contain "siren", so this match can only come from the message
  // offering a real clip name.
  EXPECT_NE(message.find("siren"), std::string::npos);
}

}  // namespace
}  // namespace platform::audio
