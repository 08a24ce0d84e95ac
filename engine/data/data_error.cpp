#include "engine/data/data_error.hpp"

#include <fstream>
#include <sstream>

namespace engine {

nlohmann::json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DataError(path + ": cannot read the file");
  std::stringstream text;
  text << in.rdbuf();
  return ParseJsonText(text.str(), path);
}

nlohmann::json ParseJsonText(const std::string& text, const std::string& origin) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Syntax errors and numbers too large for a double alike. The library's text already names
    // the line and column where it has them; drop its exception id.
    std::string what = e.what();
    if (auto close = what.find("] "); what.starts_with("[json") && close != std::string::npos) {
      what = what.substr(close + 2);
    }
    throw DataError(origin + ": " + what);
  }
}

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

}  // namespace engine
