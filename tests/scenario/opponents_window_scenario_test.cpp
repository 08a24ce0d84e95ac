// Level 2 played in a window under a private Xvfb against the robots and police the spawners send:
// through consent and the offline splash into the menu, the level selection with level 2
// unlocked, the pre-game scene and the start panel, then the scripted player fighting until the
// success dialog. Screenshots are kept when an enemy robot and then a policeman have come up to
// the player, each with the screen boxes of the opponents in it and the same frame drawn without
// them, so the checks see that every opponent in view is drawn where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/scenario/window_game.hpp"

namespace {

using namespace windowtest;  // NOLINT: the fixture and its pixel readers

struct Mark {
  std::string name;
  std::string tag;
  float depth;
  Rect box;
};

class OpponentsWindowScenario : public WindowGame {
 protected:
  // The opponents in view and near enough to be more than a few pixels, from the marks the
  // screenshot step wrote beside the picture.
  static std::vector<Mark> InView(const std::string& shot) {
    std::ifstream in(kShots / (fs::path(shot).stem().string() + ".json"));
    const json marks = json::parse(in, nullptr, false);
    EXPECT_TRUE(marks.is_object()) << shot << ": no marks";
    std::vector<Mark> found;
    if (!marks.is_object()) return found;
    for (const json& mark : marks["marks"]) {
      const json& b = mark["box"];
      const Rect box{b[0].get<int>(), b[1].get<int>(), b[2].get<int>(), b[3].get<int>()};
      if (!mark["visible"].get<bool>() || (box.x1 - box.x0) * (box.y1 - box.y0) < kLeastArea)
        continue;
      found.push_back({mark["name"], mark["tag"], mark["depth"].get<float>(), box});
    }
    return found;
  }

  // A pixel that the opponents' meshes changed.
  static bool Changed(const engine::Texture2D& a, const engine::Texture2D& b, int x, int y) {
    const engine::Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
    return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
  }

  // How many pixels of the mark's box its meshes change.
  static int Drawn(const engine::Texture2D& with, const engine::Texture2D& bare, const Mark& mark) {
    int changed = 0;
    for (int y = mark.box.y0; y < mark.box.y1; ++y) {
      for (int x = mark.box.x0; x < mark.box.x1; ++x) changed += Changed(with, bare, x, y);
    }
    return changed;
  }

  // What the opponents change in the frame lies inside their boxes: they are drawn where they
  // stand (one that stands behind the player's robot or a building changes nothing).
  static void ExpectDrawnWhereTheyStand(const engine::Texture2D& with,
                                        const engine::Texture2D& bare,
                                        const std::vector<Mark>& marks) {
    ASSERT_EQ(with.width(), bare.width());
    int inside = 0, outside = 0;
    for (int y = 0; y < with.height(); ++y) {
      for (int x = 0; x < with.width(); ++x) {
        if (!Changed(with, bare, x, y)) continue;
        const bool boxed = std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
          return x >= m.box.x0 - 2 && x < m.box.x1 + 2 && y >= m.box.y0 - 2 && y < m.box.y1 + 2;
        });
        ++(boxed ? inside : outside);
      }
    }
    EXPECT_LE(outside, (inside + outside) / 20) << "changed pixels outside every box";
  }

  // Over a few screenshots of a fight, an opponent of one of the tags shows a good part of
  // itself in at least one of them; names the best shot for people to look at.
  static void ExpectSeen(const std::vector<std::string>& shots,
                         const std::vector<std::string>& tags) {
    std::string best;
    double bestShare = 0;
    for (const std::string& shot : shots) {
      SCOPED_TRACE(shot);
      const engine::Texture2D with = Picture(shot + ".png");
      const engine::Texture2D bare = Picture(shot + "-without.png");
      const std::vector<Mark> marks = InView(shot + ".png");
      ExpectDrawnWhereTheyStand(with, bare, marks);
      for (const Mark& mark : marks) {
        if (std::find(tags.begin(), tags.end(), mark.tag) == tags.end()) continue;
        const int area = (mark.box.x1 - mark.box.x0) * (mark.box.y1 - mark.box.y0);
        const double share = static_cast<double>(Drawn(with, bare, mark)) / area;
        if (share > bestShare) {
          bestShare = share;
          best = fs::path(shot).filename().string() + ": " + mark.name + " at depth " +
                 std::to_string(mark.depth);
        }
      }
    }
    EXPECT_GT(bestShare, 0.2) << "no " << tags[0] << " in view in any shot";
    std::printf("best view: %s, %.0f%% of its box\n", best.c_str(), bestShare * 100);
  }

  static bool Has(const std::vector<Mark>& marks, const std::string& tag) {
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) { return m.tag == tag; });
  }

  // Boxes smaller than this (in the quarter-size window) are a few pixels of a far opponent.
  static constexpr int kLeastArea = 120;
};

TEST_F(OpponentsWindowScenario, LevelTwoFromTheMenuWithRobotsAndPoliceOnScreenToSuccess) {
  const std::string prefix = kShots.string() + "/level2-";
  // Four shots 1.5 s apart once an enemy robot has come up to the player, four more once a
  // policeman has: opponents come and go behind the player's robot and the buildings.
  std::vector<std::string> robotShots, policeShots;
  for (int i = 1; i <= 4; ++i) {
    robotShots.push_back(prefix + "robot-" + std::to_string(i));
    policeShots.push_back(prefix + "police-" + std::to_string(i));
  }
  const std::string success = prefix + "success.png";
  fs::remove(success);
  for (const auto* series : {&robotShots, &policeShots}) {
    for (const std::string& shot : *series) {
      for (const char* end : {".png", "-without.png", ".json"}) fs::remove(shot + end);
    }
  }
  const json opponents = json::array({"RobotAI", "PoliceCar", "PoliceMan"});
  json steps = json::array({
      {{"at", 0.0}, {"setting", {{"key", "LevelOpen"}, {"int", 2}}}},
      {{"at", 0.0}, {"canvas", json::array({1280, 720})}},
      {{"at", 0.5}, {"click", "Canvas/ConsentUntick/TickButton"}},
      {{"at", 1.0}, {"click", "Canvas/ConsentTick/OkButton"}},
      {{"at", 1.1}, {"await", {{"within", 20}, {"scene", "MainMenu"}}}},
      {{"at", 1.5}, {"click", "Canvas/PlayButton"}},
      {{"at", 1.6}, {"await", {{"within", 3}, {"scene", "mode selection_223"}}}},
      {{"at", 1.9}, {"click", "Canvas/ChallengeButton"}},
      {{"at", 2.0}, {"await", {{"within", 3}, {"scene", "level selection_223"}}}},
      {{"at", 2.2}, {"expect", {{"inactive", "Canvas/Scroll/Level2/Lock"}}}},
      {{"at", 2.2}, {"expect", {{"active", "Canvas/Scroll/Level3/Lock"}}}},
      {{"at", 2.3}, {"click", "Canvas/Scroll/Level2"}},
      {{"at", 2.4}, {"await", {{"within", 20}, {"scene", "PrewScene"}}}},
      {{"at", 2.5}, {"expect", {{"text", "Canvas/Title"}, {"equals", "LEVEL 2"}}}},
      {{"at", 2.6}, {"click", "Canvas/StartButton"}},
      {{"at", 2.7}, {"await", {{"within", 5}, {"active", "Canvas/PlayButton"}}}},
      {{"at", 2.9}, {"click", "Canvas/PlayButton"}},
      {{"at", 3.0}, {"scripted_player", true}},
  });
  double at = 3.1;
  auto series = [&](const char* tag, float closer, const std::vector<std::string>& shots) {
    steps.push_back(
        {{"at", at},
         {"await",
          {{"within", 90}, {"tagged", tag}, {"near", "Player"}, {"closer_than", closer}}}});
    for (const std::string& shot : shots) {
      at += 1.5;
      steps.push_back(
          {{"at", at},
           {"screenshot",
            {{"file", shot + ".png"}, {"mark", opponents}, {"without", shot + "-without.png"}}}});
    }
    at += 0.1;
  };
  series("RobotAI", 25, robotShots);
  series("PoliceMan", 20, policeShots);
  for (const json& step : json::array({
           {{"at", at}, {"await", {{"within", 200}, {"active", "Canvas/SuccessPanel"}}}},
           {{"at", at + 0.1}, {"screenshot", success}},
           {{"at", at + 0.2}, {"expect", {{"log", "Game: success"}}}},
           {{"at", at + 0.3}, {"quit", true}},
       }))
    steps.push_back(step);
  // Offline (the splash's shortest way), a quarter-size window and a fixed seed on the virtual
  // clock: every run plays the same game, one in which a robot and a policeman come well into
  // view.
  const WindowRun run =
      Play("--window 640x360 --dt 0.05 --seed 15 --reachability none --seconds 400 --script " +
           Script(steps, "level2-window").string());
  ASSERT_EQ(run.code, 0) << run.output;
  ASSERT_NE(run.output.find("robocity: window 640x360"), std::string::npos) << run.output;
  for (const auto* shots : {&robotShots, &policeShots}) {
    for (const std::string& shot : *shots) {
      for (const char* end : {".png", "-without.png", ".json"})
        ASSERT_TRUE(fs::exists(shot + end)) << shot + end << "\n" << run.output;
    }
  }

  ExpectSeen(robotShots, {"RobotAI"});
  ExpectSeen(policeShots, {"PoliceMan", "PoliceCar"});

  // Success: the dialog's dark panel covers the middle of the dimmed game, with its three blue
  // buttons (menu, restart, next).
  const engine::Texture2D dialog = Picture(success);
  EXPECT_LT(Brightness(At(dialog, 430, 400)), 40);
  for (int x : {440, 590, 740}) EXPECT_GT(At(dialog, x, 460).b, At(dialog, x, 460).r + 20) << x;
}

}  // namespace
