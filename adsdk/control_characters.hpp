// Control characters that XML 1.0 forbids in a document (all below 0x20 except tab, line feed
// and carriage return), and character references. The reader checks the stretches of text it
// passes over and scans a refused document whole, so the scans go sixteen bytes a step.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace OrvAdSdk {

[[nodiscard]] inline bool IsForbiddenControl(unsigned char c) {
  return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// Offset of the first forbidden control character, or npos. Sixteen bytes are tested at once
// with the compiler's vector types (SSE2 on x86-64, NEON on ARM).
[[nodiscard]] inline std::size_t FindForbiddenControl(std::string_view text) {
  typedef unsigned char Bytes __attribute__((vector_size(16)));
  std::size_t i = 0;
  for (; i + 16 <= text.size(); i += 16) {
    Bytes v;
    std::memcpy(&v, text.data() + i, sizeof v);
    const auto forbidden = (v < 0x20) & (v != '\t') & (v != '\n') & (v != '\r');
    std::uint64_t halves[2];
    std::memcpy(halves, &forbidden, sizeof halves);
    if ((halves[0] | halves[1]) != 0) break;  // the byte-wise loop below finds which one
  }
  for (; i < text.size(); ++i) {
    if (IsForbiddenControl(static_cast<unsigned char>(text[i]))) return i;
  }
  return std::string_view::npos;
}

struct DocumentScan {
  std::size_t control = std::string_view::npos;  // offset of the first forbidden control
  bool characterReferences = false;              // "&#" occurs before it
};

// One pass over a whole document: the first forbidden control character (which a refusal names
// before anything else), and whether character references ("&#"), the only way a control
// character can reach an attribute value of a clean text, occur at all. Thirty-two bytes a step
// where the processor has AVX2, sixteen otherwise.
[[nodiscard]] DocumentScan ScanDocument(std::string_view text);
// The same scan sixteen bytes a step, as ScanDocument runs it on processors without AVX2.
[[nodiscard]] DocumentScan ScanDocumentSixteen(std::string_view text);

}  // namespace OrvAdSdk
