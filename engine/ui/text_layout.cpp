/*
 * Breaks a UTF-8 string into lines for a rectangle, then measures them or draws them as glyph
 * quads. Lay does the shared work: Decode makes code points, ApplyTags turns them into coloured
 * letters, and a greedy wrap cuts those into lines by glyph advance. MeasureText and DrawText both
 * go through it, so the same style and rectangle give the same line breaks in both. Lines hold
 * indices into the letters, so the letters must not change once wrapped. The y axis runs upward.
 */
#include "engine/ui/text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace engine {
namespace {

struct Letter {
  char32_t codepoint;
  Color color;
};

// UTF-8 to code points; a broken sequence becomes U+FFFD and decoding goes on after it.
void Decode(std::string_view text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length; 0 marks a byte that cannot start
    // one.
    int length = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xe  ? 3
                 : (c >> 3) == 0x1e ? 4
                                    : 0;
    if (length == 0 || i + length > text.size()) {
      out.push_back(U'\ufffd');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC the length is 3 and the mask 0x0f:
    // 0x2, then 0x82, then 0x20AC.
    char32_t cp = length == 1 ? c : c & (0x7f >> length);
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3f);
    }
    out.push_back(ok ? cp : U'\ufffd');
    // After a broken sequence only the lead byte is skipped, so E2 41 42 gives U+FFFD and then A
    // and B.
    i += ok ? length : 1;
  }
}

std::optional<Color> ParseHexColor(std::u32string_view hex) {
  if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char32_t c : hex) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  // Six digits get an opaque alpha appended, so both forms unpack alike: ff8000 becomes ff8000ff.
  if (hex.size() == 6) value = value << 8 | 0xff;
  return Color(static_cast<float>(value >> 24 & 0xff) / 255.f,
               static_cast<float>(value >> 16 & 0xff) / 255.f,
               static_cast<float>(value >> 8 & 0xff) / 255.f,
               static_cast<float>(value & 0xff) / 255.f);
}

// Reads rich-text tags out of the letters; anything that is not a known tag stays text.
void ApplyTags(const std::vector<char32_t>& in, Color base, bool rich, std::vector<Letter>& out) {
  // A stack of nested colours. The base colour is never popped, so back() is valid even after a
  // stray closing tag.
  std::vector<Color> colors{base};
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (rich && in[i] == U'<') {
      auto close = std::find(in.begin() + static_cast<long>(i), in.end(), U'>');
      if (close != in.end()) {
        std::u32string_view tag(&in[i + 1], static_cast<std::size_t>(close - in.begin()) - i - 1);
        bool known = true;
        if (tag.starts_with(U"color=#")) {
          if (auto c = ParseHexColor(tag.substr(7))) {
            // The tag's alpha is scaled by the base alpha, so a faded text fades its coloured
            // parts too.
            colors.push_back(Color(c->r, c->g, c->b, c->a * base.a));
          } else {
            known = false;
          }
        } else if (tag == U"/color") {
          if (colors.size() > 1) colors.pop_back();
        } else if (!(tag == U"b" || tag == U"/b" || tag == U"i" || tag == U"/i" ||
                     tag.starts_with(U"size=") || tag == U"/size")) {
          known = false;
        }
        if (known) {
          i = static_cast<std::size_t>(close - in.begin());
          continue;
        }
      }
    }
    out.push_back({in[i], colors.back()});
  }
}

// A half-open range of letter indices; the width also leaves out the trailing spaces, so they do
// not shift centred or right-aligned lines.
struct Line {
  std::size_t begin;
  std::size_t end;  // exclusive, trailing spaces left out
  float width;
};

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\u00a0';
}

// A text broken into lines for a rectangle, with the number of whole lines that fit its height.
struct LaidOut {
  // The fitting count is the room the height gives and can exceed the lines there are, so callers
  // take the smaller of the two. The size is the clamped one and must be used for drawing too, or
  // the advances would differ.
  std::vector<Letter> letters;
  std::vector<Line> lines;
  FontMetrics metrics;
  float lineHeight = 0.f;
  float textHeight = 0.f;
  std::size_t fitting = 0;
  int size = 0;
};

LaidOut Lay(Font& font, std::string_view text, const TextStyle& style, Rect rect) {
  LaidOut laid;
  const int size = std::clamp(style.pixelSize, Font::kMinPixelSize, Font::kMaxPixelSize);
  laid.size = size;
  std::vector<char32_t> codepoints;
  Decode(text, codepoints);
  std::vector<Letter>& letters = laid.letters;
  ApplyTags(codepoints, style.color, style.richText, letters);

  // Advances first, then lines: greedy word wrap, a word wider than the line breaks by letter.
  std::vector<float> advance(letters.size());
  for (std::size_t i = 0; i < letters.size(); ++i) {
    advance[i] = font.GetGlyph(letters[i].codepoint, size).advance;
  }
  std::vector<Line>& lines = laid.lines;
  std::size_t start = 0;
  // Reaching start == size is meant: a text ending in a newline gets an empty last line, and one
  // with no letters left after its tags gets a single empty line.
  while (start <= letters.size()) {
    float width = 0.f;
    std::size_t i = start;
    std::size_t lastBreak = std::string::npos;
    while (i < letters.size() && letters[i].codepoint != U'\n') {
      if (IsSpace(letters[i].codepoint)) lastBreak = i;
      // Spaces may run past the edge without forcing a break. Requiring i > start puts at least
      // one letter on a line, so the loop advances even in a rectangle narrower than a letter.
      if (style.wrap && width + advance[i] > rect.width && !IsSpace(letters[i].codepoint) &&
          i > start) {
        break;
      }
      width += advance[i];
      ++i;
    }
    std::size_t end = i;
    std::size_t next = i;
    // Only a wrapped line drops the spaces that follow it; after a newline they stay as
    // indentation.
    bool wrapped = i < letters.size() && letters[i].codepoint != U'\n';
    // Goes back to the last space. With width 50 and advances of 10, "abc defg" stops at e, ends
    // the line at index 3 and starts the next at d. With no space after the line's first letter,
    // the break stays where the scan stopped.
    if (i < letters.size() && letters[i].codepoint != U'\n' && lastBreak != std::string::npos &&
        lastBreak > start) {
      end = lastBreak;
      next = lastBreak + 1;
    } else if (i < letters.size() && letters[i].codepoint == U'\n') {
      next = i + 1;
    }
    while (end > start && IsSpace(letters[end - 1].codepoint)) --end;
    // Summed afresh, since the scan's width may include letters handed to the next line.
    float lineWidth = 0.f;
    for (std::size_t k = start; k < end; ++k) lineWidth += advance[k];
    lines.push_back({start, end, lineWidth});
    if (i >= letters.size()) break;
    // Spaces that ended a wrapped line do not start the next one.
    while (wrapped && next < letters.size() && IsSpace(letters[next].codepoint)) ++next;
    start = next;
  }

  laid.metrics = font.Metrics(size);
  // The floor on the spacing keeps the step from reaching zero when the font's line height is
  // positive; the fitting count divides by it.
  laid.lineHeight = laid.metrics.lineHeight * std::max(0.1f, style.lineSpacing);
  // The first line needs only this height and each further one a full step: 50 pixels with a text
  // height of 16 and a step of 20 hold 1 + floor(34 / 20) = 2 lines.
  laid.textHeight = laid.metrics.ascender + laid.metrics.descender;
  // Only whole lines that fit the height are drawn (at least none outside the rectangle).
  laid.fitting = static_cast<std::size_t>(
      rect.height + 0.5f >= laid.textHeight
          ? 1 + std::floor((rect.height - laid.textHeight) / laid.lineHeight)
          : 0);
  return laid;
}

}  // namespace

// Measures the whole text from its first line, whatever style.firstLine says; the widest line may
// be one that does not fit the height. Empty text or a rectangle without area gives a default
// TextMeasure.
TextMeasure MeasureText(Font& font, std::string_view text, const TextStyle& style, Rect rect) {
  TextMeasure measure;
  if (text.empty() || !(rect.width > 0.f) || !(rect.height > 0.f)) return measure;
  LaidOut laid = Lay(font, text, style, rect);
  measure.lines = static_cast<int>(laid.lines.size());
  measure.fitting = static_cast<int>(std::min(laid.fitting, laid.lines.size()));
  for (const Line& line : laid.lines) measure.widest = std::max(measure.widest, line.width);
  measure.lineHeight = laid.lineHeight;
  return measure;
}

int DrawText(UiDrawList& out, Font& font, std::string_view text, const TextStyle& style,
             Rect rect) {
  if (text.empty() || !(rect.width > 0.f) || !(rect.height > 0.f)) return 0;
  LaidOut laid = Lay(font, text, style, rect);
  const std::vector<Letter>& letters = laid.letters;
  const FontMetrics& metrics = laid.metrics;
  const float lineHeight = laid.lineHeight;
  const float textHeight = laid.textHeight;
  const int size = laid.size;
  // A scrolled text starts that many lines down.
  const std::size_t first =
      std::min(static_cast<std::size_t>(std::max(0, style.firstLine)), laid.lines.size());
  // A first line past the end leaves nothing here, and the call then returns 0 before touching the
  // clip.
  std::vector<Line> lines(laid.lines.begin() + static_cast<long>(first), laid.lines.end());
  std::size_t fitting = std::min(laid.fitting, lines.size());
  if (fitting == 0) return 0;
  const float blockHeight = textHeight + lineHeight * static_cast<float>(fitting - 1);

  // Reads the alignment as three rows of three columns: 5 is row 1, column 2, the middle right.
  // Reordering the enumerators would break this.
  int row = static_cast<int>(style.alignment) / 3;
  int column = static_cast<int>(style.alignment) % 3;
  float top = rect.y + rect.height;
  if (row == 1) top = rect.y + (rect.height + blockHeight) * 0.5f;
  if (row == 2) top = rect.y + blockHeight;

  const std::shared_ptr<Texture2D>& atlas = font.atlas();
  const float atlasSide = static_cast<float>(atlas->width());
  out.SetClip(rect);
  for (std::size_t l = 0; l < fitting; ++l) {
    const Line& line = lines[l];
    float x = rect.x;
    if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
    if (column == 2) x = rect.x + rect.width - line.width;
    // Whole pixels keep glyphs crisp.
    float pen = std::round(x);
    // With top 78, ascender 12 and a step of 20 the baselines are 66, 46 and 26.
    float baseline = std::round(top - metrics.ascender - lineHeight * static_cast<float>(l));
    for (std::size_t k = line.begin; k < line.end; ++k) {
      Glyph glyph = font.GetGlyph(letters[k].codepoint, size);
      // A glyph without a bitmap adds no quad but still moves the pen.
      if (glyph.width > 0 && glyph.height > 0) {
        Rect quad{pen + static_cast<float>(glyph.bearingX),
                  baseline + static_cast<float>(glyph.bearingY - glyph.height),
                  static_cast<float>(glyph.width), static_cast<float>(glyph.height)};
        Rect uv{glyph.atlasRect.x / atlasSide, glyph.atlasRect.y / atlasSide,
                glyph.atlasRect.width / atlasSide, glyph.atlasRect.height / atlasSide};
        out.AddQuad(atlas, quad, uv, letters[k].color);
      }
      // Adds the same advances Lay summed, without kerning in either place, so the drawn line
      // keeps the width it was wrapped and aligned by.
      pen += glyph.advance;
    }
  }
  out.SetClip({});
  return static_cast<int>(fitting);
}

}  // namespace engine
