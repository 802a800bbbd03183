#include "platform/audio/clip_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <future>

namespace platform::audio {
namespace {

constexpr double kRate = ClipSynth::kSampleRate;
constexpr double kSecondsPerFrame = 1.0 / kRate;  // multiplying is far cheaper than dividing per sample
constexpr double kPi = 3.14159265358979323846;
constexpr double kTopFrequency = 16000.0;  // partials above this would only add hiss and aliasing
constexpr double kPeakDbfs = -3.0;

// ---------------------------------------------------------------------------------------------
// Building blocks

// Sounds whose frequency moves every frame (sweeps, the siren, the engine's partials) read their
// sines here: several times faster than std::sin, and the error (below 1e-6) is far under 16-bit
// resolution. Hot loops hold the table itself so the lookup inlines.
class SineTable {
 public:
  SineTable() {
    for (int i = 0; i <= kSize; ++i) values_[i] = static_cast<float>(std::sin(2.0 * kPi * i / kSize));
  }

  // sin(2 pi cycles)
  float at(double cycles) const {
    double fraction = cycles - static_cast<double>(static_cast<long long>(cycles));
    if (fraction < 0.0) fraction += 1.0;
    const double position = fraction * kSize;
    const int index = std::min(static_cast<int>(position), kSize - 1);
    const float within = static_cast<float>(position - index);
    return values_[index] + within * (values_[index + 1] - values_[index]);
  }

 private:
  static constexpr int kSize = 4096;
  std::array<float, kSize + 1> values_;
};

const SineTable& sineTable() {
  static const SineTable table;
  return table;
}

// sum of partials[n] * step^n * sin((n + 1) x), given sin(x) and 2 cos(x). The harmonics come from
// the recurrence sin((n + 1)x) = 2 cos(x) sin(nx) - sin((n - 1)x): no lookup or call per partial.
double harmonicSum(double sine, double twiceCosine, const std::vector<float>& partials, int count, double step) {
  double current = sine;
  double previous = 0.0;
  double weight = 1.0;
  double sum = 0.0;
  for (int n = 0; n < count; ++n) {
    sum += partials[n] * weight * current;
    const double next = twiceCosine * current - previous;
    previous = current;
    current = next;
    weight *= step;
  }
  return sum;
}

double harmonicSum(const SineTable& sine, double cycles, const std::vector<float>& partials, int count) {
  return harmonicSum(sine.at(cycles), 2.0 * sine.at(cycles + 0.25), partials, count, 1.0);
}

// A steady sine kept as a rotating unit vector: one complex multiply a frame. Notes use it because
// the music loops hold millions of note-frames and a table lookup per frame is several times slower.
class Rotor {
 public:
  explicit Rotor(double cyclesPerFrame)
      : angle_(2.0 * kPi * cyclesPerFrame), stepCos_(std::cos(angle_)), stepSin_(std::sin(angle_)) {}

  double sine() const { return sin_; }
  double cosine() const { return cos_; }

  void advance() { rotate(stepCos_, stepSin_); }

  // Advances by the steady angle times (1 + bend). A vibrato's bend is tiny, so the extra angle's
  // cosine and sine are exact to double precision from the first terms of their series.
  void advanceBent(double bend) {
    advance();
    const double extra = angle_ * bend;
    const double squared = extra * extra;
    rotate(1.0 - squared / 2.0 + squared * squared / 24.0, extra * (1.0 - squared / 6.0));
  }

 private:
  void rotate(double c, double s) {
    const double nextCos = cos_ * c - sin_ * s;
    sin_ = cos_ * s + sin_ * c;
    cos_ = nextCos;
  }

  double angle_;
  double stepCos_;
  double stepSin_;
  double cos_ = 1.0;
  double sin_ = 0.0;
};

// 0 to 1 with zero slope at both ends: ramps built from it have no corner, so they do not click.
double smoothStep(double x) {
  x = std::clamp(x, 0.0, 1.0);
  return x * x * (3.0 - 2.0 * x);
}

double midiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

long toFrame(double seconds) { return std::lround(seconds * kRate); }

// Seeded noise (xorshift): the same hiss in every run, so clips and their tests never vary.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed == 0 ? 1 : seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 4294967295.0 * 2.0 - 1.0);
  }

 private:
  uint32_t state_;
};

// One-pole filters: gentle slopes are all these clips need.
double onePoleCoefficient(double cutoffHz) { return 1.0 - std::exp(-2.0 * kPi * cutoffHz / kRate); }

struct Pan {
  float left;
  float right;
};

// -1 is hard left, 1 hard right; equal power so a sound keeps its loudness as it moves.
Pan panAt(double position) {
  const double angle = (std::clamp(position, -1.0, 1.0) + 1.0) * kPi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

const Pan kCentre = panAt(0.0);

// A float stereo buffer that sounds are drawn into. A looping canvas wraps whatever runs past its
// end round to its start, so notes and tails carry over the loop point and the join is seamless.
class Canvas {
 public:
  Canvas(double seconds, bool loops)
      : frames_(toFrame(seconds)), loops_(loops), left_(frames_, 0.0f), right_(frames_, 0.0f) {}

  long frames() const { return frames_; }
  bool loops() const { return loops_; }

  void add(long frame, float value, Pan pan) {
    if (frame < 0 || frame >= frames_) {
      if (!loops_) return;
      frame = ((frame % frames_) + frames_) % frames_;
    }
    left_[frame] += value * pan.left;
    right_[frame] += value * pan.right;
  }

  void fadeOut(double seconds) {
    const long length = std::min(frames_, toFrame(seconds));
    for (long i = 0; i < length; ++i) {
      const float gain = static_cast<float>(smoothStep(static_cast<double>(i) / length));
      left_[frames_ - 1 - i] *= gain;
      right_[frames_ - 1 - i] *= gain;
    }
  }

  // Rounds off the loudest peaks (tanh, sample by sample, so a loop stays seamless): a drum loop's
  // hits otherwise set the level and leave everything between them quiet. Higher drive, more density.
  void saturate(double drive) {
    float peak = 0.0f;
    for (long i = 0; i < frames_; ++i) peak = std::max({peak, std::abs(left_[i]), std::abs(right_[i])});
    if (peak <= 0.0f) return;
    const double scale = drive / peak;
    for (long i = 0; i < frames_; ++i) {
      left_[i] = static_cast<float>(std::tanh(left_[i] * scale));
      right_[i] = static_cast<float>(std::tanh(right_[i] * scale));
    }
  }

  // Interleaved 16-bit samples scaled so the loudest one sits at kPeakDbfs.
  std::vector<int16_t> toPcm() {
    if (!loops_) fadeEdges();
    float peak = 0.0f;
    for (long i = 0; i < frames_; ++i) peak = std::max({peak, std::abs(left_[i]), std::abs(right_[i])});
    const double gain = peak > 0.0f ? std::pow(10.0, kPeakDbfs / 20.0) * 32767.0 / peak : 0.0;
    std::vector<int16_t> pcm(static_cast<size_t>(frames_) * 2);
    for (long i = 0; i < frames_; ++i) {
      pcm[2 * i] = toSample(left_[i] * gain);
      pcm[2 * i + 1] = toSample(right_[i] * gain);
    }
    return pcm;
  }

 private:
  static int16_t toSample(double value) {
    return static_cast<int16_t>(std::clamp(std::lround(value), -32767L, 32767L));
  }

  // Every one-shot's envelope already starts and ends at zero; this guarantees it.
  void fadeEdges() {
    const long in = std::min(frames_, toFrame(0.001));
    for (long i = 0; i < in; ++i) {
      const float gain = static_cast<float>(smoothStep(static_cast<double>(i) / in));
      left_[i] *= gain;
      right_[i] *= gain;
    }
    fadeOut(0.005);
  }

  long frames_;
  bool loops_;
  std::vector<float> left_;
  std::vector<float> right_;
};

// Attack and release are smooth ramps (no corners, so no clicks); between them the level
// falls from 1 towards `sustain` with time constant `decay` (0 holds it at 1).
struct Envelope {
  double attack = 0.005;
  double decay = 0.0;
  double sustain = 1.0;
  double release = 0.02;

  // The level at every frame of a sound `length` seconds long, built with multiplications only:
  // the music loops hold millions of note-frames.
  std::vector<float> levels(double length) const {
    const long frames = toFrame(length);
    std::vector<float> result(std::max(0L, frames));
    const double risePerFrame = attack > 0.0 ? kSecondsPerFrame / attack : 0.0;
    const double fallPerFrame = release > 0.0 ? kSecondsPerFrame / release : 0.0;
    const long releaseStart = frames - toFrame(release);
    const double decayPerFrame = decay > 0.0 ? std::exp(-kSecondsPerFrame / decay) : 1.0;
    double excess = 1.0;  // how far above sustain the level still is, 1 down to 0
    for (long i = 0; i < frames; ++i) {
      const bool rising = i * kSecondsPerFrame < attack;
      double level = rising ? smoothStep(i * risePerFrame) : sustain + (1.0 - sustain) * excess;
      if (!rising) excess *= decayPerFrame;
      if (i >= releaseStart && release > 0.0) level *= smoothStep((frames - i) * fallPerFrame);
      result[i] = static_cast<float>(level);
    }
    return result;
  }
};

// A pitched tone. Two touches keep it from sounding like a test signal: upper partials that die
// faster than the fundamental (plucks, bells), and brightness that follows loudness (brass).
struct Timbre {
  std::vector<float> partials;   // amplitude of harmonic 1, 2, 3, ...
  Envelope envelope;
  double partialDamping = 0.0;   // extra decay per second for each harmonic above the first
  double brassiness = 0.0;       // harmonic n is scaled by level^(brassiness * (n - 1))
  double vibratoRate = 0.0;      // Hz
  double vibratoDepth = 0.0;     // fraction of the frequency
};

struct Note {
  double start;
  double length;
  double frequency;
  float gain;
  Pan pan = kCentre;
};

int audiblePartials(const std::vector<float>& partials, double frequency) {
  const int below = static_cast<int>(kTopFrequency / frequency);
  return std::min(static_cast<int>(partials.size()), below);
}

void addNote(Canvas& canvas, const Timbre& timbre, const Note& note) {
  const long first = toFrame(note.start);
  const long count = toFrame(note.length);
  const int partialCount = audiblePartials(timbre.partials, note.frequency);
  Rotor tone(note.frequency * kSecondsPerFrame);
  Rotor vibrato(timbre.vibratoRate * kSecondsPerFrame);
  // exp(-partialDamping * t), kept up to date by one multiplication a frame.
  const double dampingPerFrame = std::exp(-timbre.partialDamping * kSecondsPerFrame);
  double damping = 1.0;
  const std::vector<float> levels = timbre.envelope.levels(note.length);
  for (long i = 0; i < count; ++i) {
    const double level = levels[i];
    const double brightness = timbre.brassiness > 0.0 ? std::pow(level, timbre.brassiness) : 1.0;
    const double step = damping * brightness;
    const double sum = harmonicSum(tone.sine(), 2.0 * tone.cosine(), timbre.partials, partialCount, step);
    canvas.add(first + i, static_cast<float>(sum * level * note.gain), note.pan);
    if (timbre.vibratoDepth > 0.0) {
      tone.advanceBent(timbre.vibratoDepth * vibrato.sine());
      vibrato.advance();
    } else {
      tone.advance();
    }
    damping *= dampingPerFrame;
  }
}

// A tone whose pitch glides exponentially from `from` to `to` (time constant `glide`):
// kick drums, thuds and taps.
struct Sweep {
  double start;
  double length;
  double from;
  double to;
  double glide;
  Envelope envelope;
  float gain;
  std::vector<float> partials = {1.0f};
};

void addSweep(Canvas& canvas, const Sweep& sweep) {
  const SineTable& sine = sineTable();
  const long first = toFrame(sweep.start);
  const long count = toFrame(sweep.length);
  const std::vector<float> levels = sweep.envelope.levels(sweep.length);
  const double glidePerFrame = std::exp(-kSecondsPerFrame / sweep.glide);
  double gliding = 1.0;  // the part of the way from `from` to `to` still to go
  double phase = 0.0;
  for (long i = 0; i < count; ++i, gliding *= glidePerFrame) {
    const double frequency = sweep.to + (sweep.from - sweep.to) * gliding;
    const int partialCount = audiblePartials(sweep.partials, frequency);
    const double sum = harmonicSum(sine, phase, sweep.partials, partialCount);
    canvas.add(first + i, static_cast<float>(sum * levels[i] * sweep.gain), kCentre);
    phase += frequency * kSecondsPerFrame;
  }
}

// Band-limited noise through a one-pole high-pass then low-pass: hats, snares, scuffs, cymbals.
struct NoiseHit {
  double start;
  double length;
  double highPassHz;
  double lowPassHz;
  Envelope envelope;
  float gain;
  uint32_t seed;
  Pan pan = kCentre;
};

void addNoise(Canvas& canvas, const NoiseHit& hit) {
  Noise noise(hit.seed);
  const double high = onePoleCoefficient(hit.highPassHz);
  const double low = onePoleCoefficient(hit.lowPassHz);
  double rumble = 0.0;
  double output = 0.0;
  const long first = toFrame(hit.start);
  const long count = toFrame(hit.length);
  const std::vector<float> levels = hit.envelope.levels(hit.length);
  for (long i = 0; i < count; ++i) {
    const double white = noise.next();
    rumble += high * (white - rumble);
    output += low * ((white - rumble) - output);
    canvas.add(first + i, static_cast<float>(output * levels[i] * hit.gain), hit.pan);
  }
}

// A struck body: each mode is a decaying resonance excited by a short signal (a hammer impulse or
// a noise burst); modal synthesis in its simplest form. A unit impulse rings each mode at `gain`.
struct Mode {
  double frequency;
  double decay;  // seconds for the ring to fall by 1/e
  float gain;
};

void addModes(Canvas& canvas, double start, const std::vector<float>& excitation, double ringSeconds,
              const std::vector<Mode>& modes, Pan pan) {
  const long first = toFrame(start);
  const long count = static_cast<long>(excitation.size()) + toFrame(ringSeconds);
  for (const Mode& mode : modes) {
    const double radius = std::exp(-1.0 / (mode.decay * kRate));
    const double omega = 2.0 * kPi * mode.frequency / kRate;
    const double feedback = 2.0 * radius * std::cos(omega);
    const double input = std::sin(omega);
    double previous = 0.0;
    double beforePrevious = 0.0;
    for (long n = 0; n < count; ++n) {
      const double x = n < static_cast<long>(excitation.size()) ? excitation[n] : 0.0;
      const double y = feedback * previous - radius * radius * beforePrevious + input * x;
      beforePrevious = previous;
      previous = y;
      canvas.add(first + n, static_cast<float>(y * mode.gain), pan);
    }
  }
}

// A soft hammer blow: a half-sine bump. The shorter it is, the more high modes it excites.
std::vector<float> hammer(double seconds, float strength) {
  const long length = std::max(2L, toFrame(seconds));
  std::vector<float> bump(length);
  for (long i = 0; i < length; ++i) {
    bump[i] = strength * static_cast<float>(std::sin(kPi * i / (length - 1)));
  }
  return bump;
}

// ---------------------------------------------------------------------------------------------
// Loops

// A continuous tone whose frequency is given per frame. The frequencies are scaled (by well under a
// cent) so the loop holds a whole number of cycles, which makes the end meet the start exactly.
void addSeamlessTone(Canvas& canvas, const std::vector<double>& frequencies, const std::vector<float>& partials,
                     float gain) {
  const SineTable& sine = sineTable();
  double cycles = 0.0;
  for (double f : frequencies) cycles += f * kSecondsPerFrame;
  const double fit = std::max(1.0, std::round(cycles)) / cycles;
  double phase = 0.0;
  for (long i = 0; i < canvas.frames(); ++i) {
    const double frequency = frequencies[i];
    const int partialCount = audiblePartials(partials, frequency);
    const double sum = harmonicSum(sine, phase, partials, partialCount);
    canvas.add(i, static_cast<float>(sum * gain), kCentre);
    phase += frequency * fit * kSecondsPerFrame;
  }
}

void siren(Canvas& canvas) {
  // Two-tone wail: high and low tones a fourth apart gliding into each other, one high-low cycle a
  // second, with a slight warble (six per second) like a horn driver under strain.
  const double low = 620.0;
  const double high = 828.0;
  const double glide = 0.07;
  std::vector<double> frequencies(canvas.frames());
  for (long i = 0; i < canvas.frames(); ++i) {
    const double t = i * kSecondsPerFrame;
    const double cycle = t - std::floor(t);
    const double highness = cycle < 0.5 ? smoothStep(cycle / glide) : 1.0 - smoothStep((cycle - 0.5) / glide);
    const double warble = 1.0 + 0.004 * std::sin(2.0 * kPi * 6.0 * t);
    frequencies[i] = low * std::pow(high / low, highness) * warble;
  }
  addSeamlessTone(canvas, frequencies, {1.0f, 0.55f, 0.45f, 0.25f, 0.18f, 0.1f, 0.07f, 0.04f}, 1.0f);
}

// Noise that repeats with the canvas: filtered once to settle the filters, then again for real, so
// the filter state at the end carries into the start. Two low-pass poles keep it a rumble, not a hiss.
std::vector<float> loopedNoise(long frames, double highPassHz, double lowPassHz, uint32_t seed) {
  Noise noise(seed);
  std::vector<float> white(frames);
  for (float& sample : white) sample = noise.next();
  const double high = onePoleCoefficient(highPassHz);
  const double low = onePoleCoefficient(lowPassHz);
  double rumble = 0.0;
  double firstPole = 0.0;
  double secondPole = 0.0;
  std::vector<float> filtered(frames);
  for (int pass = 0; pass < 2; ++pass) {
    for (long i = 0; i < frames; ++i) {
      rumble += high * (white[i] - rumble);
      firstPole += low * ((white[i] - rumble) - firstPole);
      secondPole += low * (firstPole - secondPole);
      filtered[i] = static_cast<float>(secondPole);
    }
  }
  return filtered;
}

void engine(Canvas& canvas) {
  // Idle hum of a four-cylinder at 1200 rpm: firing at 40 Hz with strong low harmonics, a half-order
  // rumble and combustion noise pulsing with each firing. Every component repeats a whole number of
  // times a second, so the one-second loop joins seamlessly; the backend's pitch follows the revs.
  const SineTable& sine = sineTable();
  struct Partial {
    double frequency;
    float amplitude;
    double phase;
  };
  const std::vector<Partial> partials = {
      {20, 0.25f, 0.1}, {40, 0.7f, 0.0}, {60, 0.2f, 0.3}, {80, 1.0f, 0.7}, {120, 0.8f, 0.2},
      {160, 0.55f, 0.9}, {200, 0.4f, 0.4}, {240, 0.3f, 0.6}, {280, 0.22f, 0.15}, {320, 0.16f, 0.8},
      {360, 0.12f, 0.35}, {400, 0.09f, 0.55}, {440, 0.07f, 0.05}, {480, 0.05f, 0.65}};
  const std::vector<float> combustion = loopedNoise(canvas.frames(), 150.0, 900.0, 0xE61E);
  for (long i = 0; i < canvas.frames(); ++i) {
    const double t = i * kSecondsPerFrame;
    double hum = 0.0;
    for (const Partial& p : partials) hum += p.amplitude * sine.at(p.frequency * t + p.phase);
    const double firing = std::pow(0.5 + 0.5 * sine.at(40.0 * t), 3.0);
    const double throb = 1.0 + 0.08 * sine.at(4.0 * t);
    const double sample = (hum + 3.0 * combustion[i] * firing) * throb;
    canvas.add(i, static_cast<float>(sample), kCentre);
  }
}

struct Chord {
  int bass;
  std::array<int, 4> tones;
};

// The loops' tempi and the alarm's ring set their clips' lengths (kRecipes below).
constexpr double kParkingBeat = 0.5;  // 120 bpm
constexpr double kParkingBar = 4 * kParkingBeat;
constexpr double kRaceBeat = 60.0 / 140.0;
constexpr double kAlarmStrikes = 2.2;  // seconds of striking

void parkingBackground(Canvas& canvas) {
  // Calm loop for parking: a soft pad, a gentle electric-piano arpeggio and a round bass over four
  // bars at 120 bpm (Cmaj7, Am7, Fmaj7, G6). The pad's release rings round into the first bar.
  constexpr double kBeat = kParkingBeat;
  constexpr double kBar = kParkingBar;
  const std::array<Chord, 4> chords = {{{48, {60, 64, 67, 71}}, {45, {57, 60, 64, 67}},
                                         {41, {53, 57, 60, 64}}, {43, {55, 59, 62, 64}}}};
  const Timbre pad{{1.0f, 0.25f, 0.1f}, {0.6, 0.0, 1.0, 0.8}};
  const Timbre piano{{1.0f, 0.35f, 0.12f, 0.05f}, {0.004, 0.4, 0.0, 0.1}, 3.0};
  const Timbre bass{{1.0f, 0.35f, 0.1f}, {0.01, 0.5, 0.4, 0.15}};
  const std::array<int, 8> arpeggio = {0, 2, 1, 3, 2, 4, 3, 1};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = chords[bar];
    const double barStart = bar * kBar;
    for (int tone : chord.tones) {
      const double f = midiHz(tone);
      addNote(canvas, pad, {barStart, kBar + 0.6, f * 1.0012, 0.18f, panAt(-0.5)});
      addNote(canvas, pad, {barStart, kBar + 0.6, f * 0.9988, 0.18f, panAt(0.5)});
    }
    for (int step = 0; step < 8; ++step) {
      const int index = arpeggio[step];
      const int tone = index < 4 ? chord.tones[index] + 12 : chord.tones[0] + 24;
      const float accent = step % 4 == 0 ? 0.38f : 0.28f;
      addNote(canvas, piano, {barStart + step * kBeat / 2, 0.6, midiHz(tone), accent, panAt(step % 2 ? 0.35 : -0.35)});
    }
    addNote(canvas, bass, {barStart, 1.4, midiHz(chord.bass), 0.55f});
    addNote(canvas, bass, {barStart + 2.5 * kBeat, 0.45, midiHz(chord.bass), 0.4f});
  }
}

void addKick(Canvas& canvas, double start) {
  addSweep(canvas, {start, 0.35, 150.0, 48.0, 0.03, {0.001, 0.14, 0.0, 0.08}, 0.85f});
  addNoise(canvas, {start, 0.01, 200.0, 4000.0, {0.0005, 0.003, 0.0, 0.004}, 0.3f, 0x4B1C});
}

void addSnare(Canvas& canvas, double start) {
  addNoise(canvas, {start, 0.2, 1500.0, 9000.0, {0.001, 0.07, 0.0, 0.05}, 0.45f, 0x5A4E});
  addSweep(canvas, {start, 0.12, 210.0, 180.0, 0.02, {0.001, 0.05, 0.0, 0.04}, 0.2f});
}

void addHat(Canvas& canvas, double start, float gain, uint32_t seed) {
  addNoise(canvas, {start, 0.05, 7000.0, 16000.0, {0.0005, 0.015, 0.0, 0.02}, gain, seed});
}

void raceBackground(Canvas& canvas) {
  // Driving loop for races: 140 bpm, four bars of Am, F, C, G; kick on every beat, snare on two
  // and four, off-beat hats, a pumping eighth-note bass and a sixteenth-note arpeggio on top.
  constexpr double kBeat = kRaceBeat;
  const std::array<Chord, 4> chords = {{{45, {69, 72, 76, 81}}, {41, {65, 69, 72, 77}},
                                         {48, {67, 72, 76, 79}}, {43, {67, 71, 74, 79}}}};
  const Timbre bass{{1.0f, 0.6f, 0.4f, 0.28f, 0.2f, 0.14f, 0.1f, 0.07f}, {0.004, 0.12, 0.3, 0.04}, 6.0};
  const Timbre pluck{{1.0f, 0.0f, 0.33f, 0.0f, 0.2f, 0.0f, 0.14f}, {0.002, 0.09, 0.0, 0.03}, 8.0};
  const Timbre pad{{1.0f, 0.4f, 0.2f, 0.1f}, {0.08, 0.0, 1.0, 0.3}};
  const std::array<int, 8> bassOctaves = {0, 0, 12, 0, 0, 0, 12, 0};
  const std::array<int, 16> arpeggio = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 2, 1, 3};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = chords[bar];
    const double barStart = bar * 4 * kBeat;
    for (int beat = 0; beat < 4; ++beat) {
      const double beatStart = barStart + beat * kBeat;
      addKick(canvas, beatStart);
      if (beat % 2 == 1) addSnare(canvas, beatStart);
      addHat(canvas, beatStart + kBeat / 2, 0.35f, 0x1A7 + bar * 4 + beat);
      addHat(canvas, beatStart + kBeat * 0.75, 0.12f, 0x2B8 + bar * 4 + beat);
    }
    for (int step = 0; step < 8; ++step) {
      const double f = midiHz(chord.bass + bassOctaves[step]);
      addNote(canvas, bass, {barStart + step * kBeat / 2, kBeat / 2 * 0.9, f, 0.4f});
    }
    for (int step = 0; step < 16; ++step) {
      const double f = midiHz(chord.tones[arpeggio[step]]);
      addNote(canvas, pluck, {barStart + step * kBeat / 4, 0.2, f, 0.18f, panAt(step % 2 ? 0.4 : -0.4)});
    }
    for (int tone : chord.tones) {
      addNote(canvas, pad, {barStart, 4 * kBeat + 0.2, midiHz(tone - 12), 0.08f, panAt((tone % 3 - 1) * 0.4)});
    }
  }
  canvas.saturate(1.3);
}

// ---------------------------------------------------------------------------------------------
// One-shots

void alarm(Canvas& canvas) {
  // An electric fire bell: a hammer striking a steel gong 18 times a second. The gong's modes are
  // resonators, so the ring builds up, beats (its fundamental is split in two close modes, as real
  // gongs' are) and dies away after the last strike.
  constexpr double kStrikes = kAlarmStrikes;
  constexpr double kStrikeRate = 18.0;
  Noise jitter(0xA1A);
  std::vector<float> strikes(toFrame(kStrikes), 0.0f);
  for (int k = 0; k < static_cast<int>(kStrikes * kStrikeRate); ++k) {
    const long at = toFrame(k / kStrikeRate + 0.001 * jitter.next()) + toFrame(0.002);
    const std::vector<float> blow = hammer(0.0004, 1.0f + 0.1f * jitter.next());
    for (size_t i = 0; i < blow.size() && at + static_cast<long>(i) < static_cast<long>(strikes.size()); ++i) {
      strikes[at + i] += blow[i];
    }
  }
  addModes(canvas, 0.0, strikes, 0.8,
           {{1180, 0.35, 1.0f}, {1187, 0.3, 0.6f}, {2738, 0.18, 0.55f}, {5015, 0.09, 0.3f}, {7823, 0.05, 0.15f}},
           kCentre);
  for (int k = 0; k < static_cast<int>(kStrikes * kStrikeRate); ++k) {
    addNoise(canvas, {k / kStrikeRate + 0.002, 0.004, 3000.0, 12000.0, {0.0003, 0.001, 0.0, 0.002}, 0.15f,
                      static_cast<uint32_t>(0xC1A + k)});
  }
  canvas.fadeOut(0.5);
}

void countdown(Canvas& canvas) {
  // The "three, two, one" beep: short, clear and high.
  const Timbre beep{{1.0f, 0.12f, 0.08f, 0.03f}, {0.004, 0.25, 0.6, 0.04}};
  addNote(canvas, beep, {0.0, 0.16, midiHz(81), 1.0f});
}

void buzzer(Canvas& canvas) {
  // The start buzzer: longer than the countdown beep and an octave lower, and buzzy (mostly odd
  // harmonics, a square wave with its corners rounded), thickened by a slightly detuned twin.
  const Timbre buzz{{1.0f, 0.08f, 0.33f, 0.05f, 0.2f, 0.03f, 0.14f, 0.02f, 0.1f, 0.0f, 0.07f, 0.0f, 0.05f},
                    {0.008, 0.6, 0.75, 0.08}};
  addNote(canvas, buzz, {0.0, 0.7, midiHz(69), 1.0f});
  addNote(canvas, buzz, {0.0, 0.7, midiHz(69) * 1.004, 0.3f});
}

void coneHit(Canvas& canvas) {
  // A traffic cone knocked over: a hollow plastic body thumping, with hardly any ring.
  addSweep(canvas, {0.0, 0.25, 170.0, 75.0, 0.04, {0.002, 0.06, 0.0, 0.05}, 1.0f, {1.0f, 0.3f}});
  std::vector<float> knock(toFrame(0.012));
  Noise noise(0xC0DE);
  for (size_t i = 0; i < knock.size(); ++i) {
    knock[i] = noise.next() * static_cast<float>(std::sin(kPi * i / (knock.size() - 1)));
  }
  const std::vector<Mode> body = {{380, 0.045, 0.25f}, {910, 0.03, 0.15f}, {1630, 0.018, 0.08f}, {2650, 0.01, 0.04f}};
  addModes(canvas, 0.0, knock, 0.3, body, kCentre);
  addNoise(canvas, {0.0, 0.03, 100.0, 2500.0, {0.001, 0.008, 0.0, 0.01}, 0.35f, 0x5C0F});
}

void seatbelt(Canvas& canvas) {
  // The buckle clicking home: the tongue sliding in, then the latch snapping shut 70 ms later -
  // two small metallic transients, the second sharper, over a short plastic knock.
  const std::vector<Mode> latch = {{3100, 0.012, 0.6f}, {4700, 0.009, 0.5f}, {6900, 0.006, 0.35f},
                                   {9800, 0.004, 0.2f}, {420, 0.015, 0.3f}};
  const std::array<std::pair<double, float>, 2> clicks = {{{0.01, 0.55f}, {0.08, 1.0f}}};
  for (const auto& [at, strength] : clicks) {
    addModes(canvas, at, hammer(0.00025, strength), 0.1, latch, kCentre);
    addNoise(canvas, {at, 0.003, 2000.0, 14000.0, {0.0002, 0.0008, 0.0, 0.001}, 0.4f * strength, 0xBE17});
  }
}

void uiTap(Canvas& canvas) {
  // A soft tap for buttons: a short rounded "tok" that drops in pitch, quiet at the top end.
  addSweep(canvas, {0.0, 0.08, 1250.0, 820.0, 0.012, {0.0015, 0.02, 0.0, 0.02}, 1.0f, {1.0f, 0.18f, 0.05f}});
}

void levelBeat(Canvas& canvas) {
  // The level panel's beat: a soft low marimba note with a touch of its octave, round and warm
  // where a button's tap is short and bright, so four of them never pass for phantom taps.
  const Timbre marimba{{1.0f, 0.0f, 0.0f, 0.25f}, {0.004, 0.32, 0.0, 0.08}, 6.0};
  addNote(canvas, marimba, {0.0, 0.4, midiHz(55), 0.55f, kCentre});
}

void victory(Canvas& canvas) {
  // A short happy jingle: a major arpeggio up to the octave, the top note held over its chord.
  const Timbre bell{{1.0f, 0.45f, 0.3f, 0.15f, 0.08f, 0.04f}, {0.003, 0.35, 0.0, 0.06}, 4.0};
  addNote(canvas, bell, {0.00, 0.35, midiHz(72), 0.8f, panAt(-0.3)});
  addNote(canvas, bell, {0.11, 0.35, midiHz(76), 0.8f, panAt(-0.1)});
  addNote(canvas, bell, {0.22, 0.35, midiHz(79), 0.8f, panAt(0.1)});
  addNote(canvas, bell, {0.33, 0.95, midiHz(84), 1.0f, panAt(0.3)});
  addNote(canvas, bell, {0.33, 0.95, midiHz(76), 0.45f, panAt(-0.2)});
  addNote(canvas, bell, {0.33, 0.95, midiHz(79), 0.45f, panAt(0.2)});
}

void winSting(Canvas& canvas) {
  // The win panel's fanfare: brass rising through a triplet pickup to a held C major chord with a
  // little vibrato, a soft cymbal swell behind the arrival.
  const Timbre brass{{1.0f, 0.8f, 0.6f, 0.45f, 0.35f, 0.25f, 0.18f, 0.12f, 0.08f, 0.05f},
                     {0.03, 0.5, 0.7, 0.12}, 0.0, 0.6, 5.5, 0.004};
  addNote(canvas, brass, {0.00, 0.16, midiHz(67), 0.7f});
  addNote(canvas, brass, {0.13, 0.16, midiHz(72), 0.75f});
  addNote(canvas, brass, {0.26, 0.16, midiHz(76), 0.8f});
  addNote(canvas, brass, {0.39, 0.30, midiHz(79), 0.9f});
  constexpr double kArrival = 0.62;
  constexpr double kHeld = 1.55;
  addNote(canvas, brass, {kArrival, kHeld, midiHz(72), 0.5f, panAt(-0.4)});
  addNote(canvas, brass, {kArrival, kHeld, midiHz(76), 0.5f, panAt(-0.15)});
  addNote(canvas, brass, {kArrival, kHeld, midiHz(79), 0.6f, panAt(0.15)});
  addNote(canvas, brass, {kArrival, kHeld, midiHz(84), 0.8f, panAt(0.4)});
  addNote(canvas, brass, {kArrival, kHeld, midiHz(48), 0.5f});
  addNote(canvas, brass, {kArrival, kHeld, midiHz(60), 0.4f});
  const Envelope swell{0.005, 0.45, 0.0, 0.3};
  addNoise(canvas, {kArrival, 1.4, 5000.0, 16000.0, swell, 0.12f, 0xC1, panAt(-0.6)});
  addNoise(canvas, {kArrival, 1.4, 5000.0, 16000.0, swell, 0.12f, 0xC2, panAt(0.6)});
}

// A clip's length and looping are known without synthesising it: what code asks of a clip
// it never plays (its duration) costs nothing.
struct Recipe {
  const char* name;
  double seconds;
  bool loops;
  void (*paint)(Canvas&);
};

const Recipe kRecipes[] = {
    {"siren", 1.0, true, siren},
    {"alarm", kAlarmStrikes + 0.8, false, alarm},
    {"countdown", 0.17, false, countdown},
    {"buzzer", 0.72, false, buzzer},
    {"cone_hit", 0.35, false, coneHit},
    {"victory", 1.3, false, victory},
    {"win_sting", 2.25, false, winSting},
    {"seatbelt", 0.2, false, seatbelt},
    {"ui_tap", 0.09, false, uiTap},
    {"level_beat", 0.45, false, levelBeat},
    {"engine", 1.0, true, engine},
    {"parking_bg", 4 * kParkingBar, true, parkingBackground},
    {"race_bg", 16 * kRaceBeat, true, raceBackground},
};

std::vector<int16_t> synthesise(const Recipe& recipe) {
  Canvas canvas(recipe.seconds, recipe.loops);
  recipe.paint(canvas);
  return canvas.toPcm();
}

}  // namespace

ClipSynth::ClipSynth(Synthesis when) {
  // The clips are independent: in the background each gets a thread of its own, so the first
  // play waits at most for its own clip. On first use, a clip never played is never made.
  const std::launch policy = when == Synthesis::InBackground ? std::launch::async : std::launch::deferred;
  for (const Recipe& recipe : kRecipes) {
    Clip clip;
    clip.name = recipe.name;
    clip.loops = recipe.loops;
    clip.frames = toFrame(recipe.seconds);
    clip.samples = std::async(policy, [&recipe] { return synthesise(recipe); }).share();
    clips_.push_back(std::move(clip));
  }
}

std::vector<std::string> ClipSynth::names() const {
  std::vector<std::string> result;
  for (const Clip& clip : clips_) result.push_back(clip.name);
  return result;
}

const ClipSynth::Clip* ClipSynth::find(std::string_view name) const {
  for (const Clip& clip : clips_) {
    if (clip.name == name) return &clip;
  }
  return nullptr;
}

bool ClipSynth::has(std::string_view name) const { return find(name) != nullptr; }

const std::vector<int16_t>& ClipSynth::samples(std::string_view name) const {
  static const std::vector<int16_t> kNone;
  const Clip* clip = find(name);
  return clip ? clip->samples.get() : kNone;
}

double ClipSynth::duration(std::string_view name) const {
  const Clip* clip = find(name);
  return clip ? static_cast<double>(clip->frames) / kSampleRate : 0.0;
}

std::string ClipSynth::unknownClipMessage(std::string_view name) const {
  std::string message = "audio: unknown clip '" + std::string(name) + "', not played (known clips:";
  for (const Clip& clip : clips_) message += " " + clip.name;
  return message + ")";
}

bool ClipSynth::madeToLoop(std::string_view name) const {
  const Clip* clip = find(name);
  return clip && clip->loops;
}

}  // namespace platform::audio
