/*
 * Converts between WAV bytes and 16-bit samples in memory. Decode walks the chunks in file order,
 * takes the format from one and the samples from the first data chunk after it, and skips chunks
 * of other kinds; Encode writes one fixed layout, format first and then data. The byte helpers
 * build little-endian values by shifts, so the result doesn't depend on the machine's byte order.
 */
#include "engine/audio/wav_file.hpp"

#include <cstring>

namespace engine {
namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

}  // namespace

WavDecodeResult WavFile::Decode(std::span<const std::uint8_t> bytes) {
  WavDecodeResult result;
  auto fail = [&](std::string why) {
    result.error = std::move(why);
    // Drops a half-read format, so a failed result carries no sound.
    result.sound = {};
    return result;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail("not a RIFF/WAVE file");
  }
  int bits = 0;
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = U32(chunk + 4);
    // The subtraction can't wrap, as the loop condition has ensured that at + 8 fits; at + 8 +
    // size could where size_t has 32 bits.
    if (size > bytes.size() - at - 8) return fail("chunk runs past the end of the file");
    const std::uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("format chunk too short");
      if (U16(body) != 1) return fail("not PCM (format " + std::to_string(U16(body)) + ")");
      result.sound.channels = U16(body + 2);
      result.sound.sampleRate = static_cast<int>(U32(body + 4));
      bits = U16(body + 14);
      if (result.sound.channels < 1 || result.sound.channels > 2) {
        return fail(std::to_string(result.sound.channels) + " channels (1 or 2 are played)");
      }
      // Also catches a rate above the int range, which the cast has turned negative.
      if (result.sound.sampleRate < 4000 || result.sound.sampleRate > 192000) {
        return fail("sample rate " + std::to_string(result.sound.sampleRate));
      }
      if (bits != 8 && bits != 16) return fail(std::to_string(bits) + "-bit samples");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Also keeps width from being 0 in the division below.
      if (!haveFormat) return fail("sound data before its format");
      const std::size_t width = bits / 8;
      const std::size_t count = size / width;
      // Checked before the sample buffer is sized: 44100 Hz stereo allows 600 * 44100 * 2 =
      // 52920000 samples.
      if (count > static_cast<std::size_t>(kMaxSeconds) * result.sound.sampleRate *
                      static_cast<std::size_t>(result.sound.channels)) {
        return fail("longer than " + std::to_string(kMaxSeconds) + " s");
      }
      result.sound.samples.resize(count);
      for (std::size_t i = 0; i < count; ++i) {
        // 8-bit samples are unsigned around 128: 128 becomes 0, 0 becomes -32768 and 255 becomes
        // 32512.
        result.sound.samples[i] =
            bits == 16 ? static_cast<std::int16_t>(U16(body + i * 2))
                       : static_cast<std::int16_t>((static_cast<int>(body[i]) - 128) << 8);
      }
      return result;
    }
    // A 5-byte chunk moves `at` on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);  // chunks are padded to an even size
  }
  return fail(haveFormat ? "no sound data" : "no format chunk");
}

std::vector<std::uint8_t> WavFile::Encode(const PcmSound& sound) {
  const auto dataSize = static_cast<std::uint32_t>(sound.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataSize);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts what follows this field: the 44-byte header less its first 8 bytes, plus the samples.
  Put32(out, 36 + dataSize);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<std::uint16_t>(sound.channels));
  Put32(out, static_cast<std::uint32_t>(sound.sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  Put32(out, static_cast<std::uint32_t>(sound.sampleRate * sound.channels * 2));
  Put16(out, static_cast<std::uint16_t>(sound.channels * 2));
  Put16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  Put32(out, dataSize);
  for (std::int16_t s : sound.samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace engine
