// Decoding a 512 x 512 PNG and a 20-frame 256 x 256 GIF, and encoding the PNG.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <stdexcept>

#include "engine/images/gif_decoder.hpp"
#include "engine/images/image_conversion.hpp"

namespace {

// A photo-like gradient with noise, so the PNG does not compress to nothing.
engine::Texture2D Picture(int size) {
  engine::Texture2D texture(size, size, engine::TextureFormat::RGBA32, false);
  unsigned seed = 1;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The fixed starting seed and unsigned wrap-around give the same noise, 0 to 15, on every
      // run, so the PNG size stays comparable.
      seed = seed * 1103515245u + 12345u;
      auto noise = static_cast<std::uint8_t>((seed >> 16) & 15);
      texture.SetPixel(x, y,
                       {static_cast<std::uint8_t>(x / 2 + noise), static_cast<std::uint8_t>(y / 2),
                        static_cast<std::uint8_t>((x + y) / 4 + noise), 255});
    }
  }
  return texture;
}

// Output callback for giflib: UserData is the vector handed to EGifOpen. Returning the full length
// reports success, since giflib takes a different count as a failed write.
int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// 20 frames of 256 x 256 over a 256-colour table; every other frame is a smaller patch over the
// previous one, as animated promotions are usually stored.
std::vector<std::uint8_t> AnimatedGif() {
  std::vector<std::uint8_t> out;
  int error = 0;
  // The encoder keeps the address of out and appends to it until it is closed, so the vector must
  // outlive gif.
  GifFileType* gif = EGifOpen(&out, WriteToVector, &error);
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i) {
    colours[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                  static_cast<GifByteType>(i * 7)};
  }
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  // True selects GIF89a, the version that defines the graphics control extension written for each
  // frame.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 256, 256, 8, 0, map);
  // EGifPutScreenDesc keeps its own copy of the map, so this one can be freed at once.
  GifFreeMapObject(map);
  std::vector<GifPixelType> line(256);
  for (int frame = 0; frame < 20; ++frame) {
    GraphicsControlBlock gcb{};
    gcb.DelayTime = 9;
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.TransparentColor = frame % 2 ? 0 : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    // The control block applies to the image that follows it, so it has to be written before the
    // image descriptor.
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE,
                     static_cast<int>(EGifGCBToExtension(&gcb, extension)), extension);
    const int size = frame % 2 ? 128 : 256;
    // The null colour map makes the frame use the global table. Odd frames cover only the top-left
    // 128 x 128.
    EGifPutImageDesc(gif, 0, 0, size, size, false, nullptr);
    for (int y = 0; y < size; ++y) {
      // Squares of 8 pixels share an index, and adding frame shifts the pattern each time. The
      // largest index is 31 + 31 + 18 = 80, well inside the table.
      for (int x = 0; x < size; ++x) line[x] = static_cast<GifPixelType>((x / 8 + y / 8 + frame));
      EGifPutLine(gif, line.data(), size);
    }
  }
  // Closing writes the trailer and frees gif, so out is complete only after this call.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) throw std::runtime_error("GIF encoding failed");
  return out;
}

void BM_DecodePng512(benchmark::State& state) {
  const auto png = engine::ImageConversion::EncodeToPNG(Picture(512));
  engine::Texture2D texture(512, 512, engine::TextureFormat::DXT5, false);
  for (auto _ : state) {
    if (!engine::ImageConversion::LoadImage(texture, png)) state.SkipWithError("decode failed");
  }
  // Throughput counts compressed PNG bytes, not decoded pixels.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
  state.counters["png_bytes"] = static_cast<double>(png.size());
}
BENCHMARK(BM_DecodePng512)->Unit(benchmark::kMillisecond);

void BM_EncodePng512(benchmark::State& state) {
  const auto texture = Picture(512);
  for (auto _ : state) benchmark::DoNotOptimize(engine::ImageConversion::EncodeToPNG(texture));
}
BENCHMARK(BM_EncodePng512)->Unit(benchmark::kMillisecond);

void BM_DecodeGif20x256(benchmark::State& state) {
  const auto gif = AnimatedGif();
  for (auto _ : state) {
    auto result = engine::GifDecoder::Decode(gif);
    // Checking the frame count keeps a partial decode from passing as a fast one.
    if (!result || result.image.frames.size() != 20) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(result);
  }
  state.counters["gif_bytes"] = static_cast<double>(gif.size());
}
BENCHMARK(BM_DecodeGif20x256)->Unit(benchmark::kMillisecond);

}  // namespace
