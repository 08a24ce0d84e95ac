// WavFile: RIFF/WAVE sound files holding 8- or 16-bit PCM, mono or stereo, the form our generated
// sounds take. Decoding checks every size field against the bytes it has, so a cut or damaged
// file is an error text, never a read past the end.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct PcmSound {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved

  [[nodiscard]] float length() const {
    return sampleRate > 0 && channels > 0
               ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate * channels)
               : 0.0f;
  }
};

struct WavDecodeResult {
  PcmSound sound;
  std::string error;  // empty when decoded
  [[nodiscard]] bool ok() const { return error.empty(); }
};

class WavFile {
 public:
  static constexpr int kMaxSeconds = 600;

  [[nodiscard]] static WavDecodeResult Decode(std::span<const std::uint8_t> bytes);
  // 16-bit PCM.
  [[nodiscard]] static std::vector<std::uint8_t> Encode(const PcmSound& sound);
};

}  // namespace engine
