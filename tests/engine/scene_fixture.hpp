// Fixture of the scene tests: a fresh engine, a temporary assets folder the test writes scene and
// template files into, and the test component types those files use.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine_fixture.hpp"

namespace enginetest {

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root = std::filesystem::temp_directory_path() /
           ("robocity_scenes_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "templates");
    engine::Templates::SetFolder((root / "templates").string());
  }
  void TearDown() override {
    EngineTest::TearDown();
    std::filesystem::remove_all(root);
  }

  std::string Write(const std::string& relative, const std::string& text) {
    std::filesystem::path path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.string();
  }
  std::string WriteTemplate(const std::string& name, const std::string& text) {
    return Write("templates/" + name + ".json", text);
  }
  // Scenes in build-index order: {name, file text}.
  void UseScenes(const std::vector<std::pair<std::string, std::string>>& scenes) {
    std::vector<engine::BuildListEntry> entries;
    for (const auto& [name, text] : scenes) {
      entries.push_back({-1, name, Write("scenes/" + name + ".json", text)});
    }
    engine::SceneManager::SetBuildList(engine::BuildList::FromEntries(std::move(entries)));
  }

  std::filesystem::path root;
};

}  // namespace enginetest
