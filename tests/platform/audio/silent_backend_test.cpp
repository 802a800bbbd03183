/*
 * Tests the backend that plays nothing but keeps account of what would be heard. play() records
 * the request and hands out a voice id, and update() moves a clock that ages each voice according
 * to its pitch and its clip's length. The tests advance that clock by hand and ask which voices
 * are still playing, so no sound device or real waiting is involved. Clip lengths come from the
 * shared synthesiser, so the checks are written as fractions of a clip's duration and hold if a
 * clip is retuned.
 */
#include "platform/audio/silent_backend.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/shared_clips.h"
#include "platform/log/log.h"

namespace platform::audio {
namespace {

class SilentBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  void TearDown() override { setLogEcho(true); }

  double duration(const char* clip) const { return sharedClips().duration(clip); }

  // Each test gets a fresh backend, with its clock at 0 and no recorded plays. The shared clips
  // are a static object, so they outlive it.
  SilentBackend audio{sharedClips()};
};

TEST_F(SilentBackendTest, RecordsEveryPlayWithItsLoopFlagAndTime) {
  audio.play("siren", true, 0.8f, 1.0f);
  audio.update(0.25);
  audio.update(0.25);
  audio.play("countdown", false, 1.0f, 1.5f);

  // The assertion stops the test before the indexing below could read past the end of a shorter
  // list.
  ASSERT_EQ(audio.plays().size(), 2u);
  EXPECT_EQ(audio.plays()[0].clip, "siren");
  EXPECT_TRUE(audio.plays()[0].loop);
  EXPECT_DOUBLE_EQ(audio.plays()[0].time, 0.0);
  EXPECT_FLOAT_EQ(audio.plays()[0].sourceVolume, 0.8f);
  EXPECT_EQ(audio.plays()[1].clip, "countdown");
  EXPECT_FALSE(audio.plays()[1].loop);
  // Two updates of 0.25 s came before this play, so it is stamped 0.5, while the siren is stamped
  // 0.
  EXPECT_DOUBLE_EQ(audio.plays()[1].time, 0.5);
  EXPECT_FLOAT_EQ(audio.plays()[1].pitch, 1.5f);
  EXPECT_EQ(audio.playingClips(), (std::vector<std::string>{"siren", "countdown"}));
}

// A voice lives as long as its clip takes to play at its pitch: twice the pitch, half the time.
struct Lifetime {
  float pitch;
  // Time to let pass, as a multiple of the clip's length at pitch 1.
  double elapsedInDurations;
  bool playing;
};

class VoiceLifetime : public SilentBackendTest, public testing::WithParamInterface<Lifetime> {};

TEST_P(VoiceLifetime, NonLoopingVoiceEndsWhenItsClipWouldHave) {
  const Lifetime& c = GetParam();
  const VoiceId voice = audio.play("victory", false, 1.0f, c.pitch);
  // Several frames, as the game would call it, rather than one jump.
  for (int frame = 0; frame < 10; ++frame) audio.update(duration("victory") * c.elapsedInDurations / 10);
  // The share of the clip used up is the elapsed multiple times the pitch: 0.45 at pitch 2 is 0.9,
  // still playing, and 0.55 is 1.1, ended. At pitch 0.5, 1.9 gives 0.95 and 2.1 gives 1.05.
  EXPECT_EQ(audio.isPlaying(voice), c.playing);
}

INSTANTIATE_TEST_SUITE_P(Pitches, VoiceLifetime,
                         testing::Values(Lifetime{1.0f, 0.95, true}, Lifetime{1.0f, 1.05, false},
                                         Lifetime{2.0f, 0.45, true}, Lifetime{2.0f, 0.55, false},
                                         Lifetime{0.5f, 1.9, true}, Lifetime{0.5f, 2.1, false}));

TEST_F(SilentBackendTest, SetPitchChangesHowLongTheRestTakes) {
  const VoiceId voice = audio.play("alarm", false, 1.0f, 1.0f);
  audio.update(duration("alarm") * 0.5);
  audio.setPitch(voice, 0.5f);  // the remaining half now takes a whole duration
  // Half the clip is gone, and 0.9 of a duration at half pitch uses another 0.45, so 0.95 is used.
  // The 0.2 that follows adds 0.1 and takes it past the end.
  audio.update(duration("alarm") * 0.9);
  EXPECT_TRUE(audio.isPlaying(voice));
  audio.update(duration("alarm") * 0.2);
  EXPECT_FALSE(audio.isPlaying(voice));
}

TEST_F(SilentBackendTest, LoopingVoiceKeepsPlaying) {
  const VoiceId siren = audio.play("siren", true, 1.0f, 1.0f);
  const VoiceId alarm = audio.play("alarm", true, 1.0f, 2.0f);  // a one-shot clip asked to loop
  // This is ten seconds, longer than either clip takes to play once, so a voice that did not loop
  // would have ended.
  for (int frame = 0; frame < 600; ++frame) audio.update(1.0 / 60.0);
  EXPECT_TRUE(audio.isPlaying(siren));
  EXPECT_TRUE(audio.isPlaying(alarm));
}

TEST_F(SilentBackendTest, PausedVoiceIsNotPlayingAndResumesWhereItStopped) {
  const VoiceId voice = audio.play("win_sting", false, 1.0f, 1.0f);
  audio.update(duration("win_sting") * 0.6);
  audio.pause(voice);
  EXPECT_FALSE(audio.isPlaying(voice));
  EXPECT_TRUE(audio.playingClips().empty());
  // Five durations would end the voice many times over if a pause did not hold its age.
  audio.update(duration("win_sting") * 5);  // time passing while paused does not age the voice
  audio.resume(voice);
  EXPECT_TRUE(audio.isPlaying(voice));
  audio.update(duration("win_sting") * 0.3);
  EXPECT_TRUE(audio.isPlaying(voice));
  // The age is now 0.6 + 0.3 + 0.2 = 1.1 durations, with the paused time left out.
  audio.update(duration("win_sting") * 0.2);
  EXPECT_FALSE(audio.isPlaying(voice));
}

TEST_F(SilentBackendTest, StoppedVoiceIsGoneAndItsIdStaysHarmless) {
  const VoiceId voice = audio.play("engine", true, 1.0f, 1.0f);
  audio.stop(voice);
  EXPECT_FALSE(audio.isPlaying(voice));
  // The id is stale from here on: resume() must not bring the voice back, and setPitch() and a
  // second stop() must simply do nothing.
  audio.resume(voice);
  audio.setPitch(voice, 2.0f);
  audio.stop(voice);
  EXPECT_FALSE(audio.isPlaying(voice));
  EXPECT_FALSE(audio.isPlaying(kNoVoice));
  // plays() is a history, so stopping a voice does not remove its entry.
  EXPECT_EQ(audio.plays().size(), 1u);
}

TEST_F(SilentBackendTest, EachVoiceGetsItsOwnId) {
  const VoiceId first = audio.play("ui_tap", false, 1.0f, 1.0f);
  const VoiceId second = audio.play("ui_tap", false, 1.0f, 1.0f);
  EXPECT_NE(first, kNoVoice);
  EXPECT_NE(first, second);
  // Both voices use the same clip, so stopping must go by id; matching on the clip name would
  // silence the second one too.
  audio.stop(first);
  EXPECT_TRUE(audio.isPlaying(second));
}

TEST_F(SilentBackendTest, UnknownClipPlaysNothingAndIsLoggedOncePerName) {
  EXPECT_EQ(audio.play("sirne", true, 1.0f, 1.0f), kNoVoice);
  EXPECT_EQ(audio.play("sirne", true, 1.0f, 1.0f), kNoVoice);
  EXPECT_EQ(audio.play("", false, 1.0f, 1.0f), kNoVoice);

  const std::vector<std::string> lines = takeLogLines();
  // Three refused plays with two different names give two lines, and none of them enters the
  // history.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("'sirne'"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("''"), std::string::npos) << lines[1];
  EXPECT_TRUE(audio.plays().empty());
}

TEST_F(SilentBackendTest, MasterVolumeScalesEveryVoiceAtOnce) {
  const VoiceId loud = audio.play("race_bg", true, 1.0f, 1.0f);
  const VoiceId quiet = audio.play("engine", true, 0.4f, 1.0f);
  audio.setMasterVolume(0.5f);
  // The voices were started before the master volume changed, so the product must follow the
  // current master: 0.4 * 0.5 = 0.2 for the quiet one.
  EXPECT_FLOAT_EQ(audio.voiceVolume(loud), 0.5f);
  EXPECT_FLOAT_EQ(audio.voiceVolume(quiet), 0.2f);
  audio.setMasterVolume(0.0f);
  EXPECT_FLOAT_EQ(audio.voiceVolume(loud), 0.0f);
  EXPECT_FLOAT_EQ(audio.voiceVolume(quiet), 0.0f);
}

struct VolumeCase {
  float asked;
  float kept;
};

class MasterVolumeClamp : public SilentBackendTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(MasterVolumeClamp, KeepsVolumeWithinZeroToOne) {
  audio.setMasterVolume(GetParam().asked);
  EXPECT_FLOAT_EQ(audio.masterVolume(), GetParam().kept);
}

// NaN needs handling of its own, because its comparisons are false and a plain clamp would let it
// through. It is expected to end at full volume, as infinity does.
INSTANTIATE_TEST_SUITE_P(Values, MasterVolumeClamp,
                         testing::Values(VolumeCase{0.3f, 0.3f}, VolumeCase{-1.0f, 0.0f}, VolumeCase{7.0f, 1.0f},
                                         VolumeCase{std::nanf(""), 1.0f}, VolumeCase{INFINITY, 1.0f}));

TEST_F(SilentBackendTest, OutOfRangeSourceVolumeAndPitchAreClamped) {
  const VoiceId voice = audio.play("countdown", false, 3.0f, -2.0f);
  EXPECT_FLOAT_EQ(audio.voiceVolume(voice), 1.0f);
  // The history holds the pitch after clamping, so the negative value asked for appears as
  // kMinPitch.
  EXPECT_FLOAT_EQ(audio.plays().back().pitch, kMinPitch);
}

TEST_F(SilentBackendTest, NegativeOrNotANumberTimeIsIgnored) {
  const VoiceId voice = audio.play("countdown", false, 1.0f, 1.0f);
  audio.update(-5.0);
  // Adding NaN once would make the clock NaN for good, and no voice could then be aged properly,
  // so such a step must be dropped whole.
  audio.update(std::nan(""));
  EXPECT_TRUE(audio.isPlaying(voice));
  EXPECT_DOUBLE_EQ(audio.now(), 0.0);
}

TEST_F(SilentBackendTest, OffersEveryClipByName) {
  EXPECT_EQ(audio.clipNames(), sharedClips().names());
}

}  // namespace
}  // namespace platform::audio
