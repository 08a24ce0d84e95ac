// DataError: a scene, template, build list or scenario file that cannot be used. The message names
// the file and, where there is one, the object path and the field.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class DataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a JSON file; a missing file, a syntax error or a number too large for a double throws
// DataError naming the file and, for a syntax error, the line and column.
nlohmann::json ReadJsonFile(const std::string& path);
// Parses JSON text; `origin` names the text in the error message.
nlohmann::json ParseJsonText(const std::string& text, const std::string& origin);

// The JSON type of a value in words, for messages ("a string", "an array").
std::string JsonKind(const nlohmann::json& value);

}  // namespace engine
