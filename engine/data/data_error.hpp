// DataError: a scene, template, build list, scenario, profile or recording file that cannot be
// used. The message names the file and, where there is one, the line and column, the object path
// and the field.
//
// Every JSON file the game and its tools read goes through ReadJsonFile / ParseJsonText: a file
// larger than the size limit is refused before it is parsed (so a device that never ends is
// too), nesting deeper than the depth limit is refused at the line and column where it goes too
// deep, and a value quoted in a message is cut to JsonExcerpt's length. The typed reads below
// turn a field of the wrong type or out of its range into `WHERE: "field" must be ...`.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kJsonDepthLimit = 256;
inline constexpr std::size_t kJsonSizeLimit = std::size_t{64} << 20;
inline constexpr std::size_t kExcerptLength = 80;

// Reads a whole file of at most `limit` bytes; a missing file or a longer one throws DataError.
std::string ReadTextFile(const std::string& path, std::size_t limit = kJsonSizeLimit);
// Reads a JSON file; a missing file, one over the size limit, a syntax error, nesting over the
// depth limit or a number too large for a double throws DataError naming FILE:LINE:COLUMN.
nlohmann::json ReadJsonFile(const std::string& path);
// Parses JSON text; `origin` names the text in the error message and `firstLine` is the line
// the text starts on in its file (for a file read line by line).
nlohmann::json ParseJsonText(std::string_view text, const std::string& origin, int firstLine = 1);

// The JSON type of a value in words, for messages ("a string", "an array").
std::string JsonKind(const nlohmann::json& value);
// A value as a message quotes it: its JSON text, cut to kExcerptLength characters with "...".
std::string JsonExcerpt(const nlohmann::json& value);
// A text cut the same way.
std::string TextExcerpt(std::string_view text);

// Typed reads of one value. `where` says where it is (a file and line, a step), `field` its
// name; a value of another type or out of range throws DataError
// `WHERE: "field" must be ..., got VALUE`.
[[noreturn]] void ThrowFieldError(std::string_view where, std::string_view field,
                                  std::string_view wanted, const nlohmann::json& value);
bool ReadBool(const nlohmann::json& value, std::string_view where, std::string_view field);
std::string ReadString(const nlohmann::json& value, std::string_view where, std::string_view field);
double ReadNumber(const nlohmann::json& value, std::string_view where, std::string_view field,
                  double low = -std::numeric_limits<double>::max(),
                  double high = std::numeric_limits<double>::max());
// An integer (a whole number written as 3 or 3.0) from `low` to `high`.
std::int64_t ReadWhole(const nlohmann::json& value, std::string_view where, std::string_view field,
                       std::int64_t low, std::int64_t high);

template <std::integral T>
T ReadInteger(const nlohmann::json& value, std::string_view where, std::string_view field,
              T low = std::numeric_limits<T>::min(), T high = std::numeric_limits<T>::max()) {
  static_assert(sizeof(T) < 8 || std::is_signed_v<T>, "64-bit unsigned reads are not supported");
  return static_cast<T>(ReadWhole(value, where, field, static_cast<std::int64_t>(low),
                                  static_cast<std::int64_t>(high)));
}

// The member `field` of `object`, typed as above; a missing member is an error of its own.
const nlohmann::json& Member(const nlohmann::json& object, std::string_view where,
                             std::string_view field);

}  // namespace engine
