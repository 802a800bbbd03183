/*
 * Tests sound output in two layers. VoiceStream, which turns a clip into output frames at a given
 * pitch, is rendered by hand into a buffer and compared sample by sample with simple ramps.
 * MixerBackend is then run against SDL, first with a driver that does not exist and then with the
 * dummy driver, checking voice ids, volume, the limit on channels and who holds the device. The
 * driver is picked through an environment variable that must be set before open(), and messages
 * are checked by taking the collected log lines.
 */
#include "platform/audio/mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/shared_clips.h"
#include "platform/log/log.h"

namespace platform::audio {
namespace {

// ---------------------------------------------------------------------------------------------
// The resampler, rendered by hand as the audio thread would: no device needed.

// Left rises 0, 2, 4, ...; right falls, so a swapped or misaligned channel shows.
std::vector<int16_t> ramp(int frames) {
  std::vector<int16_t> pcm;
  // The step of 2 keeps values whole at half pitch, where the point between 0 and 2 is 1. Samples
  // are 16-bit, so a ramp must not exceed 16384 frames.
  for (int i = 0; i < frames; ++i) {
    pcm.push_back(static_cast<int16_t>(2 * i));
    pcm.push_back(static_cast<int16_t>(-2 * i));
  }
  return pcm;
}

std::vector<int> leftOf(const std::vector<int16_t>& stereo) {
  std::vector<int> left;
  for (size_t i = 0; i < stereo.size(); i += 2) left.push_back(stereo[i]);
  return left;
}

std::vector<int16_t> render(VoiceStream& voice, int frames) {
  // The buffer is filled with 12345 beforehand, so a frame the voice fails to write shows up
  // instead of passing for silence. It holds two samples per frame.
  std::vector<int16_t> out(2 * frames, 12345);
  voice.render(out.data(), frames);
  return out;
}

// The expected left value of frame i is 2 * pitch * i. At pitch 1.5 the read positions are 0, 1.5,
// 3, 4.5 and 6, which gives 0, 3, 6, 9 and 12.
struct PitchCase {
  float pitch;
  std::vector<int> left;
};

class VoicePitch : public testing::TestWithParam<PitchCase> {};

TEST_P(VoicePitch, ReadsTheClipAtPitchFramesPerFrame) {
  const std::vector<int16_t> clip = ramp(100);
  VoiceStream voice;
  voice.start(clip, false, GetParam().pitch);
  const std::vector<int16_t> out = render(voice, 5);
  EXPECT_EQ(leftOf(out), GetParam().left);
  // The right channel mirrors the left, so this holds only if both are read at the same position
  // and neither is swapped.
  for (size_t i = 0; i < out.size(); i += 2) EXPECT_EQ(out[i + 1], -out[i]);
}

INSTANTIATE_TEST_SUITE_P(Pitches, VoicePitch,
                         testing::Values(PitchCase{1.0f, {0, 2, 4, 6, 8}}, PitchCase{2.0f, {0, 4, 8, 12, 16}},
                                         PitchCase{0.5f, {0, 1, 2, 3, 4}}, PitchCase{1.5f, {0, 3, 6, 9, 12}}));

TEST(VoiceStream, NonLoopingClipEndsInSilenceAndSaysSo) {
  const std::vector<int16_t> clip = ramp(4);
  VoiceStream voice;
  voice.start(clip, false, 1.0f);
  EXPECT_EQ(leftOf(render(voice, 6)), (std::vector<int>{0, 2, 4, 6, 0, 0}));
  EXPECT_TRUE(voice.ended());
  // A voice that has ended must still write zeros when asked again, or the buffer would keep its
  // old contents.
  EXPECT_EQ(leftOf(render(voice, 2)), (std::vector<int>{0, 0}));
}

TEST(VoiceStream, LoopingClipWrapsRoundAndNeverEnds) {
  const std::vector<int16_t> clip = ramp(4);
  VoiceStream voice;
  voice.start(clip, true, 1.0f);
  EXPECT_EQ(leftOf(render(voice, 10)), (std::vector<int>{0, 2, 4, 6, 0, 2, 4, 6, 0, 2}));
  EXPECT_FALSE(voice.ended());
}

TEST(VoiceStream, LoopInterpolatesAcrossTheJoin) {
  const std::vector<int16_t> clip = ramp(4);  // 0 2 4 6 | 0 ...
  VoiceStream voice;
  voice.start(clip, true, 0.5f);
  // Position 3.5 lies between the last frame, 6, and the first, 0, so it reads 3; holding the last
  // frame would give 6 there. The next position, 4, wraps to frame 0.
  EXPECT_EQ(leftOf(render(voice, 9)), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 3, 0}));
}

TEST(VoiceStream, PauseWritesSilenceAndKeepsThePosition) {
  const std::vector<int16_t> clip = ramp(100);
  VoiceStream voice;
  voice.start(clip, false, 1.0f);
  render(voice, 3);
  voice.setPaused(true);
  EXPECT_EQ(leftOf(render(voice, 3)), (std::vector<int>{0, 0, 0}));
  voice.setPaused(false);
  // Three frames were read before the pause, so reading goes on at frame 3, whose value is 6. Had
  // the position moved during the pause, the first value would be 12.
  EXPECT_EQ(leftOf(render(voice, 3)), (std::vector<int>{6, 8, 10}));
}

TEST(VoiceStream, PitchChangeTakesEffectAtTheNextFrame) {
  const std::vector<int16_t> clip = ramp(100);
  VoiceStream voice;
  voice.start(clip, true, 1.0f);
  render(voice, 2);
  voice.setPitch(3.0f);
  // Two frames at pitch 1 leave the position at 2. From there it moves by 3, to 5 and 8, giving 4,
  // 10 and 16; the change does not shift the position already reached.
  EXPECT_EQ(leftOf(render(voice, 3)), (std::vector<int>{4, 10, 16}));
}

TEST(VoiceStream, EmptyClipOrNoStartIsSilentAndEnded) {
  VoiceStream never;
  EXPECT_TRUE(never.ended());
  EXPECT_EQ(leftOf(render(never, 2)), (std::vector<int>{0, 0}));
  const std::vector<int16_t> empty;
  VoiceStream voice;
  // Looping is asked for on purpose: an empty clip has no frame to wrap to, so it must count as
  // ended even then.
  voice.start(empty, true, 1.0f);
  EXPECT_TRUE(voice.ended());
  EXPECT_EQ(leftOf(render(voice, 2)), (std::vector<int>{0, 0}));
}

// ---------------------------------------------------------------------------------------------
// The backend against SDL: a driver that does not exist, then SDL's "dummy" driver, which mixes
// on a thread like a real device but sends the sound nowhere.

class MixerBackendTest : public testing::Test {
 protected:
  // Taking the lines here throws away what earlier tests logged, so that the line counts below
  // cover one test's own messages.
  void SetUp() override {
    setLogEcho(false);
    takeLogLines();
  }
  // The variable belongs to the whole process, so it is removed to keep one test's driver choice
  // from reaching the next.
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    setLogEcho(true);
  }

  // False where this SDL was built without the dummy driver; the test then skips.
  static bool openOnDummyDriver(MixerBackend& audio) {
    // SDL reads this variable when its audio starts, so it has to be set before open().
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return audio.open();
  }
};

TEST_F(MixerBackendTest, WithoutADeviceOpenFailsWithOneLogLineAndPlaysNothing) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  MixerBackend audio(sharedClips());
  EXPECT_FALSE(audio.open());
  EXPECT_FALSE(audio.isOpen());
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no sound device"), std::string::npos) << lines[0];

  // A backend that failed to open still takes each call: play() returns kNoVoice, the volume is
  // kept and clamped from 3 to 1, and update() and close() do no harm. The game can therefore run
  // without sound and without checks of its own.
  EXPECT_EQ(audio.play("siren", true, 1.0f, 1.0f), kNoVoice);
  audio.setMasterVolume(3.0f);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
  audio.update(0.1);
  audio.close();
}

TEST_F(MixerBackendTest, PlaysPausesResumesAndStopsOnTheDummyDriver) {
  MixerBackend audio(sharedClips());
  if (!openOnDummyDriver(audio)) GTEST_SKIP() << "SDL offers no dummy audio driver";
  const VoiceId engine = audio.play("engine", true, 0.7f, 1.0f);
  const VoiceId siren = audio.play("siren", true, 1.0f, 1.0f);
  ASSERT_NE(engine, kNoVoice);
  ASSERT_NE(siren, kNoVoice);
  EXPECT_NE(engine, siren);
  EXPECT_TRUE(audio.isPlaying(engine));

  audio.setPitch(engine, 1.8f);
  audio.pause(engine);
  // A paused voice counts as not playing but keeps its channel and id, which is why resume() below
  // can bring it back.
  EXPECT_FALSE(audio.isPlaying(engine));
  EXPECT_TRUE(audio.isPlaying(siren));
  audio.resume(engine);
  EXPECT_TRUE(audio.isPlaying(engine));
  audio.update(1.0 / 60.0);
  EXPECT_TRUE(audio.isPlaying(engine));  // loops are never freed by update

  audio.stop(engine);
  EXPECT_FALSE(audio.isPlaying(engine));
  audio.stop(engine);  // twice is harmless
  audio.close();
  // The siren was never stopped, so close() itself has to end the voices still running.
  EXPECT_FALSE(audio.isPlaying(siren));
  EXPECT_EQ(audio.play("siren", true, 1.0f, 1.0f), kNoVoice);  // closed: nothing plays
}

TEST_F(MixerBackendTest, MasterVolumeReachesTheMixerClamped) {
  MixerBackend audio(sharedClips());
  audio.setMasterVolume(0.25f);  // set before opening: applied on open
  if (!openOnDummyDriver(audio)) GTEST_SKIP() << "SDL offers no dummy audio driver";
  // An argument of -1 asks for the volume without changing it, so this reads what SDL really uses.
  // MIX_MAX_VOLUME is 128, so 0.25 becomes 32.
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
  audio.setMasterVolume(0.5f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  audio.setMasterVolume(-2.0f);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), 0);
  audio.setMasterVolume(9.0f);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 1.0f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
}

TEST_F(MixerBackendTest, UnknownClipIsLoggedOncePerName) {
  MixerBackend audio(sharedClips());
  if (!openOnDummyDriver(audio)) GTEST_SKIP() << "SDL offers no dummy audio driver";
  EXPECT_EQ(audio.play("sirne", false, 1.0f, 1.0f), kNoVoice);
  EXPECT_EQ(audio.play("sirne", false, 1.0f, 1.0f), kNoVoice);
  const std::vector<std::string> lines = takeLogLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("'sirne'"), std::string::npos);
}

TEST_F(MixerBackendTest, WhenEveryChannelIsBusyPlaysNothingUntilOneIsFreed) {
  MixerBackend audio(sharedClips());
  if (!openOnDummyDriver(audio)) GTEST_SKIP() << "SDL offers no dummy audio driver";
  std::vector<VoiceId> voices;
  // The alarm is a one-shot clip, but it is asked to loop here so that no channel comes free by
  // itself while the others are being filled.
  for (int i = 0; i < MixerBackend::kChannelCount; ++i) voices.push_back(audio.play("alarm", true, 0.1f, 1.0f));
  EXPECT_EQ(std::count(voices.begin(), voices.end(), kNoVoice), 0);

  EXPECT_EQ(audio.play("ui_tap", false, 1.0f, 1.0f), kNoVoice);
  EXPECT_EQ(audio.play("ui_tap", false, 1.0f, 1.0f), kNoVoice);
  // Two refused plays leave a single log line, so a busy game does not flood the log.
  EXPECT_EQ(takeLogLines().size(), 1u);

  // Indices 17 and 18 need kChannelCount to be at least 19. Stopping a voice in the middle shows
  // that a freed channel is found wherever it lies.
  audio.stop(voices[17]);
  const VoiceId tap = audio.play("ui_tap", false, 1.0f, 1.0f);
  EXPECT_NE(tap, kNoVoice);
  EXPECT_FALSE(audio.isPlaying(voices[17]));  // the reused channel belongs to the new voice only
  EXPECT_TRUE(audio.isPlaying(voices[18]));
}

TEST_F(MixerBackendTest, OnlyOneBackendHoldsTheDeviceAndItCanBeReopened) {
  MixerBackend first(sharedClips());
  if (!openOnDummyDriver(first)) GTEST_SKIP() << "SDL offers no dummy audio driver";
  MixerBackend second(sharedClips());
  // The driver variable is still set from the first open, so this failure comes from the device
  // being held and not from a missing driver.
  EXPECT_FALSE(second.open());
  EXPECT_EQ(takeLogLines().size(), 1u);
  first.close();
  EXPECT_TRUE(second.open());
  EXPECT_NE(second.play("countdown", false, 1.0f, 1.0f), kNoVoice);
}

}  // namespace
}  // namespace platform::audio
