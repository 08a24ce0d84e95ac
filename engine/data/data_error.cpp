/*
 * Turns files and JSON text into checked values, or into a DataError that says where and why. Text
 * is read under a byte limit, scanned for bracket depth and only then parsed, by a SAX handler
 * that keeps the offset where the parse stopped; that offset is turned into a line and column for
 * the message. The typed reads then check one parsed value at a time and report a mismatch through
 * ThrowFieldError, so their messages share one shape.
 */
#include "engine/data/data_error.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

struct TextPosition {
  int line = 1;
  int column = 1;
};

// The line and column of byte `offset` of `text`, counted from `firstLine`.
TextPosition PositionOf(std::string_view text, std::size_t offset, int firstLine) {
  TextPosition at{firstLine, 1};
  offset = std::min(offset, text.size());
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++at.line;
      at.column = 1;
    } else {
      ++at.column;
    }
  }
  return at;
}

std::string Located(const std::string& origin, TextPosition at) {
  return origin + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// The offset of the first bracket that opens a level past kJsonDepthLimit, or npos. Brackets in
// strings do not count; anything else wrong is left to the parser.
std::size_t TooDeepAt(std::string_view text) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so that \" does not end the string.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // 256 open levels pass; the bracket that opens the 257th is returned.
      if (++depth > kJsonDepthLimit) return i;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer must not lower the unsigned count below zero: "]][" would then wrap it and
      // be reported as too deep, not as the syntax error it is.
      --depth;
    }
  }
  return std::string_view::npos;
}

// Builds the tree as the library's own parser does and keeps where and why it stopped.
struct CheckedSax : nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
  // The false turns off the base's own exceptions; a failure comes back as a false return from the
  // parse.
  explicit CheckedSax(nlohmann::json& root)
      : nlohmann::detail::json_sax_dom_parser<nlohmann::json>(root, false) {}

  // Hides the base's function of the same name, which is not virtual: sax_parse is a template on
  // the handler's type and so calls this one. Returning false ends the parse.
  bool parse_error(std::size_t position, const std::string& lastToken,
                   const nlohmann::detail::exception& error) {
    // The library counts the byte it stopped at as read: name the one it stopped on, and for a
    // number too large the number's first character.
    const std::size_t back = error.id == 406 ? lastToken.size() : 1;
    // In `[1e999]` the position is 6 and the token is 5 long, so errorAt is 1, the offset of the
    // number's first digit.
    errorAt = position >= back ? position - back : 0;
    std::string what = error.what();
    // Drop the library's exception id and its own position; quote the token cut short.
    if (auto close = what.find("] "); what.starts_with("[json") && close != std::string::npos) {
      what = what.substr(close + 2);
    }
    // The library counts lines from the start of the text and knows nothing of firstLine, so its
    // position could contradict the one Located puts in front.
    if (auto column = what.find("column "); column != std::string::npos) {
      if (auto colon = what.find(": ", column); colon != std::string::npos) {
        what = what.substr(colon + 2);
      }
    }
    // Whatever follows the token in the library's message is dropped along with the token's uncut
    // form.
    for (const char* quote : {"last read: '", "parsing '"}) {
      if (auto start = what.find(quote); start != std::string::npos) {
        what = what.substr(0, start + std::strlen(quote)) + TextExcerpt(lastToken) + "'";
        break;
      }
    }
    reason = what;
    return false;
  }

  std::size_t errorAt = 0;
  std::string reason;
};

}  // namespace

// Reads chunk by chunk without asking for a size, so the limit also ends a source that has none.
// At most one chunk past the limit is held in memory.
std::string ReadTextFile(const std::string& path, std::size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot be read (" + std::string(std::strerror(errno)) + ")");
  std::string text;
  char chunk[1 << 16];
  while (in) {
    in.read(chunk, sizeof chunk);
    // The last read usually falls short and sets the fail bit, which ends the loop; gcount still
    // gives the bytes it did deliver.
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) {
      throw DataError(path + ": larger than " + std::to_string(limit) +
                      " bytes, too large for a file the game reads");
    }
  }
  // A normal end of file sets only the eof and fail bits. The bad bit means the read itself
  // failed, and the partial text must not pass for the whole file.
  if (in.bad())
    throw DataError(path + ": cannot be read (" + std::string(std::strerror(errno)) + ")");
  return text;
}

nlohmann::json ReadJsonFile(const std::string& path) {
  return ParseJsonText(ReadTextFile(path), path);
}

nlohmann::json ParseJsonText(std::string_view text, const std::string& origin, int firstLine) {
  if (text.size() > kJsonSizeLimit) {
    throw DataError(origin + ": larger than " + std::to_string(kJsonSizeLimit) + " bytes");
  }
  // Runs before the parse, so no tree is built for text nested too deep.
  if (std::size_t deep = TooDeepAt(text); deep != std::string_view::npos) {
    throw DataError(Located(origin, PositionOf(text, deep, firstLine)) + ": nested deeper than " +
                    std::to_string(kJsonDepthLimit) + " levels");
  }
  nlohmann::json root;
  CheckedSax sax(root);
  // sax_parse is strict by default: anything but whitespace after the first value is an error too.
  if (!nlohmann::json::sax_parse(text, &sax) || !sax.reason.empty()) {
    throw DataError(Located(origin, PositionOf(text, sax.errorAt, firstLine)) + ": " + sax.reason);
  }
  return root;
}

// Goes by how the value is stored: 3 is "an integer", 3.0 is "a number".
std::string JsonKind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

// The limit is in bytes, and a text of exactly 80 is returned whole. For a longer one, text[cut]
// is the first byte dropped: a three-byte character starting at byte 79 makes cut step back from
// 80 to 79, so the whole character goes.
std::string TextExcerpt(std::string_view text) {
  if (text.size() <= kExcerptLength) return std::string(text);
  // Cut on a character boundary: never inside a UTF-8 sequence.
  std::size_t cut = kExcerptLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string JsonExcerpt(const nlohmann::json& value) {
  // With the default handler, dump throws on invalid UTF-8, and that exception would take the
  // place of the message being built.
  return TextExcerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void ThrowFieldError(std::string_view where, std::string_view field, std::string_view wanted,
                     const nlohmann::json& value) {
  std::string message(where);
  if (!message.empty()) message += ": ";
  message += "\"" + std::string(field) + "\" must be " + std::string(wanted);
  // A discarded value stands for "there is none", as Member passes it, so nothing is quoted.
  if (!value.is_discarded()) message += ", got " + JsonExcerpt(value);
  throw DataError(message);
}

bool ReadBool(const nlohmann::json& value, std::string_view where, std::string_view field) {
  if (!value.is_boolean()) ThrowFieldError(where, field, "true or false", value);
  return value.get<bool>();
}

std::string ReadString(const nlohmann::json& value, std::string_view where,
                       std::string_view field) {
  if (!value.is_string()) ThrowFieldError(where, field, "a string", value);
  return value.get<std::string>();
}

namespace {
// %g keeps six significant digits, so a bound in a message may be rounded: 1234567 shows as
// 1.23457e+06.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}
}  // namespace

double ReadNumber(const nlohmann::json& value, std::string_view where, std::string_view field,
                  double low, double high) {
  // With the default bounds the message asks for "a number" and leaves out a meaningless range.
  const bool any =
      low <= -std::numeric_limits<double>::max() && high >= std::numeric_limits<double>::max();
  const std::string wanted =
      any ? std::string("a number") : "a number from " + Number(low) + " to " + Number(high);
  if (!value.is_number()) ThrowFieldError(where, field, wanted, value);
  const double v = value.get<double>();
  // NaN compares false with both bounds and would pass without the isfinite test.
  if (!std::isfinite(v) || v < low || v > high) ThrowFieldError(where, field, wanted, value);
  return v;
}

std::int64_t ReadWhole(const nlohmann::json& value, std::string_view where, std::string_view field,
                       std::int64_t low, std::int64_t high) {
  const std::string wanted =
      "an integer from " + std::to_string(low) + " to " + std::to_string(high);
  // Must come before the is_number_integer branch, which is true for unsigned values as well. The
  // parser stores whole numbers without a minus sign as unsigned.
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    // The first comparison guards the casts after it: 18446744073709551615 cast to a signed 64-bit
    // integer would be -1 and could fall within the range.
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ||
        static_cast<std::int64_t>(v) > high || static_cast<std::int64_t>(v) < low) {
      ThrowFieldError(where, field, wanted, value);
    }
    return static_cast<std::int64_t>(v);
  }
  if (value.is_number_integer()) {
    const auto v = value.get<std::int64_t>();
    if (v < low || v > high) ThrowFieldError(where, field, wanted, value);
    return v;
  }
  if (value.is_number_float()) {
    // 3.0 is 3; anything not whole, or past what a double holds exactly, is not an integer.
    const double v = value.get<double>();
    // 1e3 passes as 1000 and 3.5 fails the floor test. The 2^53 bound also stops infinity, which
    // equals its own floor, before the cast.
    if (std::floor(v) != v || !(std::fabs(v) <= 9007199254740992.0) ||
        v < static_cast<double>(low) || v > static_cast<double>(high)) {
      ThrowFieldError(where, field, wanted, value);
    }
    return static_cast<std::int64_t>(v);
  }
  ThrowFieldError(where, field, wanted, value);
}

// The result refers into `object`, which must outlive it. A member that is present but null is
// returned like any other.
const nlohmann::json& Member(const nlohmann::json& object, std::string_view where,
                             std::string_view field) {
  static const nlohmann::json missing(nlohmann::json::value_t::discarded);
  if (!object.is_object()) {
    throw DataError(std::string(where) + (where.empty() ? "" : ": ") +
                    "expected an object with \"" + std::string(field) + "\", got " +
                    JsonKind(object));
  }
  auto it = object.find(std::string(field));
  // Reads as `"field" must be given`, with no "got" part.
  if (it == object.end()) ThrowFieldError(where, field, "given", missing);
  return *it;
}

}  // namespace engine
