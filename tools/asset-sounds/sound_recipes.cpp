/*
 * Synthesises short mono sounds from lists of notes. Each recipe function hands its notes to
 * Render, which adds them into one buffer of doubles and converts the sum to 16-bit samples at the
 * end. The table at the bottom pairs each function with a name, and a sound is computed only when
 * its function is called.
 */
#include "tools/asset-sounds/sound_recipes.hpp"

#include <cmath>
#include <cstdint>

namespace tools {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979;

// One note: a tone gliding from `from` to `to` Hz, with a quick attack and an exponential decay;
// `noise` mixes in white noise (0..1), `square` turns the sine into a square wave.
struct Note {
  double start;  // seconds
  double length;
  double from;
  double to;
  double decay;  // per second
  double noise = 0.0;
  bool square = false;
  double gain = 0.6;
};

engine::PcmSound Render(const std::vector<Note>& notes) {
  double end = 0.0;
  for (const Note& n : notes) end = std::max(end, n.start + n.length);
  // The extra sample keeps the buffer from being empty even without notes; half a second gives
  // 11025 + 1 samples.
  std::vector<double> mix(static_cast<std::size_t>(end * kRate) + 1, 0.0);
  std::uint32_t seed = 0x2545F491u;  // fixed, so every build makes the same files
  for (const Note& n : notes) {
    const auto first = static_cast<std::size_t>(n.start * kRate);
    const auto count = static_cast<std::size_t>(n.length * kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double frequency = n.from + (n.to - n.from) * (t / n.length);
      // The phase is summed step by step so that the wave stays continuous while the frequency
      // glides.
      phase += 2.0 * kPi * frequency / kRate;
      double tone = std::sin(phase);
      if (n.square) tone = tone >= 0.0 ? 0.6 : -0.6;
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits of the seed are scaled to the range from -1 to just below 1.
      const double white = static_cast<double>(seed >> 8) / 8388608.0 - 1.0;
      // A rise over 4 ms and a fall over the last 5 ms bring the note in and out near silence,
      // which prevents audible clicks.
      const double envelope =
          std::min(1.0, t / 0.004) * std::exp(-n.decay * t) * std::min(1.0, (n.length - t) / 0.005);
      mix[first + i] += n.gain * envelope * (tone * (1.0 - n.noise) + white * n.noise);
    }
  }
  engine::PcmSound sound{kRate, 1, {}};
  sound.samples.reserve(mix.size());
  for (double v : mix) {
    // Overlapping notes can add up beyond 1, so the sum is clipped before scaling; 32000 stays
    // inside the 16-bit range.
    const double clipped = std::max(-1.0, std::min(1.0, v));
    sound.samples.push_back(static_cast<std::int16_t>(clipped * 32000.0));
  }
  return sound;
}

engine::PcmSound Click() {
  return Render({{0.0, 0.04, 2200, 1800, 60}});
}
engine::PcmSound Success() {
  return Render({{0.00, 0.12, 523, 523, 8}, {0.10, 0.12, 659, 659, 8}, {0.20, 0.30, 784, 784, 6}});
}
engine::PcmSound Failure() {
  return Render(
      {{0.0, 0.25, 392, 370, 4, 0.0, true, 0.4}, {0.22, 0.45, 311, 262, 4, 0.0, true, 0.4}});
}
engine::PcmSound Punch() {
  return Render({{0.0, 0.15, 180, 60, 25, 0.5, false, 0.9}});
}
engine::PcmSound Explosion() {
  return Render({{0.0, 1.2, 90, 30, 3.5, 0.85, false, 0.95}});
}
engine::PcmSound Horn() {
  return Render(
      {{0.0, 0.5, 415, 415, 0.5, 0.0, true, 0.35}, {0.0, 0.5, 523, 523, 0.5, 0.0, true, 0.3}});
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
const std::vector<SoundRecipe>& SoundRecipes() {
  static const std::vector<SoundRecipe> recipes = {
      {"click", Click}, {"success", Success},     {"failure", Failure},
      {"punch", Punch}, {"explosion", Explosion}, {"horn", Horn},
  };
  return recipes;
}

}  // namespace tools
