#include "adsdk/control_characters.hpp"

namespace OrvAdSdk {

namespace {

// The scan with vectors of `Width` bytes, two of them a step, with one byte more in reach so
// each '&' sees the byte after it. Inlined into each processor's variant below, which compiles
// the vector operations for its instruction set.
template <int Width>
[[gnu::always_inline]] inline DocumentScan ScanWith(std::string_view text) {
  typedef unsigned char Bytes __attribute__((vector_size(Width)));
  constexpr int kWords = Width / 8;
  DocumentScan scan;
  const char* data = text.data();
  Bytes references{};
  std::size_t i = 0;
  for (; i + 2 * Width + 1 <= text.size(); i += 2 * Width) {
    Bytes forbidden{};
    Bytes stepReferences{};
    for (int half = 0; half < 2; ++half) {
      Bytes v;
      Bytes next;
      std::memcpy(&v, data + i + half * Width, sizeof v);
      std::memcpy(&next, data + i + half * Width + 1, sizeof next);
      // Tab (9) and carriage return (13) are the two bytes whose value with bit 2 set is 13.
      forbidden |= (v < 0x20) & ~(((v | 4) == 13) | (v == '\n'));
      stepReferences |= (v == '&') & (next == '#');
    }
    std::uint64_t words[kWords];
    std::memcpy(words, &forbidden, sizeof words);
    std::uint64_t any = 0;
    for (std::uint64_t word : words) any |= word;
    if (any != 0) break;  // the byte-wise loop below finds which one, and the references before it
    references |= stepReferences;
  }
  std::uint64_t words[kWords];
  std::memcpy(words, &references, sizeof words);
  for (std::uint64_t word : words) scan.characterReferences |= word != 0;
  for (; i < text.size(); ++i) {
    if (IsForbiddenControl(static_cast<unsigned char>(data[i]))) {
      scan.control = i;
      break;
    }
    scan.characterReferences |= data[i] == '&' && i + 1 < text.size() && data[i + 1] == '#';
  }
  return scan;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ROBOCITY_SCAN_AVX2 1
__attribute__((target("avx2"))) DocumentScan ScanThirtyTwo(std::string_view text) {
  return ScanWith<32>(text);
}
#endif

}  // namespace

DocumentScan ScanDocument(std::string_view text) {
#ifdef ROBOCITY_SCAN_AVX2
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return ScanThirtyTwo(text);
#endif
  return ScanDocumentSixteen(text);
}

DocumentScan ScanDocumentSixteen(std::string_view text) {
  return ScanWith<16>(text);
}

}  // namespace OrvAdSdk
