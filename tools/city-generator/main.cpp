// city-generator: writes a city scene file from a seed, the same bytes for the same seed and
// settings, so the build makes the city scenes instead of keeping them in the repository.
//
//   city-generator --seed N --out FILE [--blocks N] [--objects FILE]...
//
// Each --objects names a scene file whose objects are added after the city, in the order given
// (the gameplay objects and level tables of a scene built on the city).
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/data_error.hpp"
#include "engine/platform/program_version.hpp"
#include "tools/city-generator/city_plan.hpp"
#include "tools/city-generator/city_scene.hpp"

namespace {

namespace fs = std::filesystem;

struct Options {
  citygen::CitySettings settings;
  std::string out;
  std::vector<std::string> objects;
};

std::uint64_t Number(std::string_view option, const std::string& text) {
  std::size_t used = 0;
  unsigned long long value = 0;
  try {
    value = std::stoull(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || text.empty() || text[0] == '-') {
    throw std::invalid_argument(std::string(option) + ": expected a whole number, got \"" + text +
                                "\"");
  }
  return value;
}

Options Parse(int argc, char** argv) {
  Options options;
  bool seeded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view option = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(std::string(option) + ": missing its value");
    std::string value = argv[++i];
    if (option == "--seed") {
      options.settings.seed = Number(option, value);
      seeded = true;
    } else if (option == "--blocks") {
      int blocks = static_cast<int>(std::min<std::uint64_t>(Number(option, value), 1000));
      options.settings.blocksX = blocks;
      options.settings.blocksZ = blocks;
    } else if (option == "--out") {
      options.out = value;
    } else if (option == "--objects") {
      options.objects.push_back(value);
    } else {
      throw std::invalid_argument("unknown option " + std::string(option));
    }
  }
  if (!seeded) throw std::invalid_argument("--seed: required");
  if (options.out.empty()) throw std::invalid_argument("--out: required");
  return options;
}

nlohmann::json ExtraObjects(const std::string& file) {
  const nlohmann::json data = engine::ReadJsonFile(file);
  if (!data.is_object() || !data.contains("objects") || !data["objects"].is_array()) {
    throw std::runtime_error(file + ": expected a scene file {\"objects\": [...]}");
  }
  return data["objects"];
}

// Written beside the target and renamed over it, so a failed run leaves the old file whole.
void WriteFile(const std::string& file, const std::string& text) {
  fs::path target(file);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  fs::path temp = target;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error(file + ": cannot be written");
  }
  fs::rename(temp, target);
}

}  // namespace

int main(int argc, char** argv) {
  if (engine::AnswerVersion(argc, argv, "city-generator")) return 0;
  try {
    Options options = Parse(argc, argv);
    citygen::CityPlan plan = citygen::PlanCity(options.settings);
    nlohmann::json objects = nlohmann::json::array({citygen::CityObject(plan)});
    for (const std::string& file : options.objects) {
      for (auto& object : ExtraObjects(file)) objects.push_back(std::move(object));
    }
    nlohmann::json scene = {{"objects", std::move(objects)}};
    WriteFile(options.out, scene.dump(1) + "\n");
    std::cout << options.out << ": " << plan.buildings.size() << " buildings, " << plan.parks.size()
              << " parks, " << plan.lanes.nodes.size() << " lane nodes\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "city-generator: " << error.what() << "\n";
    return 1;
  }
}
