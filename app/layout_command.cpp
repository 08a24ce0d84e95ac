/*
 * Runs a scene headless for a while, then audits its UI at each window size, with each set of
 * banners and with each closed panel opened in turn, and prints the findings as JSON.
 * RunLayoutCommand reads the arguments and either checks one scene in this process through
 * CheckScene or starts this executable again for each scene of the build list and gathers what the
 * children print. LayoutDriver does the auditing from RunGame's End call, once the frames are
 * over. The scenario check "layout" uses the same audit and the same Interactive test on the
 * screen as it stands.
 */
#include "app/layout_command.hpp"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/command_line.hpp"
#include "app/headless_runner.hpp"
#include "app/scenario_steps.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/data_error.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/log.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/layout_audit.hpp"
#include "engine/ui/modal_panel.hpp"
#include "engine/ui/slider.hpp"
#include "kits/controls/joystick.hpp"
#include "kits/controls/touch_button.hpp"
#include "kits/ui/scroll_text.hpp"
#include "sdk/ads/banner_board.hpp"

// POSIX leaves this declaration to the program; CheckInChild passes it on so that the child gets
// the same environment.
extern char** environ;

namespace app {
namespace {

using nlohmann::json;

constexpr const char* kUsage =
    "usage: robocity layout (--scene NAME | --all-scenes) --window WxH [--window WxH ...]\n"
    "                       [--seconds S] [--script FILE] [--data-dir DIR]\n";
// Run length without --seconds. It also holds for a run with --script, whose last step does not
// lengthen the run because CheckScene sets options.seconds itself.
constexpr double kSettleSeconds = 2.0;

int BadArguments(const std::string& message) {
  std::cerr << "robocity layout: " << message << "\n" << kUsage;
  return 2;
}

// The banners a screen can have up at once: none, the normal and the smart banner alone and
// together at the bottom or the top, and the big banner in its corner beside either.
struct BannerSpec {
  const char* size;
  const char* position;
};
// The empty set comes first, so each screen is also checked with no banner added. A new row adds
// one more audit for each window and each panel.
const std::vector<std::vector<BannerSpec>>& BannerSets() {
  static const std::vector<std::vector<BannerSpec>> sets = {
      {},
      {{"banner", "bottom"}},
      {{"smart", "bottom"}},
      {{"banner", "bottom"}, {"smart", "bottom"}},
      {{"banner", "top"}},
      {{"smart", "top"}},
      {{"medium_rectangle", "top_left"}, {"banner", "bottom"}},
      {{"medium_rectangle", "top_right"}, {"smart", "bottom"}},
  };
  return sets;
}

// Names a set for the report: the fourth row gives ["banner@bottom", "smart@bottom"], and the
// empty one gives [] rather than null.
json Describe(const std::vector<BannerSpec>& set) {
  json out = json::array();
  for (const BannerSpec& b : set) out.push_back(std::string(b.size) + "@" + b.position);
  return out;
}

// Tells AuditLayout which objects count as interactive. A control that is present but disabled
// does not count, so an object whose only control is switched off is passed over.
bool Interactive(const engine::GameObject& object) {
  auto on = [](const engine::Behaviour* b) { return b != nullptr && b->enabled(); };
  return on(object.GetComponent<engine::Button>()) || on(object.GetComponent<engine::Slider>()) ||
         on(object.GetComponent<kits::TouchButton>()) || on(object.GetComponent<kits::Joystick>());
}

// The panels of the scene that are not up now, opened one at a time by the check.
std::vector<engine::GameObject*> ClosedPanels() {
  std::vector<engine::GameObject*> panels;
  for (engine::ModalPanel* panel : engine::Object::FindObjectsOfType<engine::ModalPanel>(true)) {
    // Tests the whole hierarchy, not the panel's own flag: a panel that is switched on under an
    // inactive parent is closed too, and Open then has only the parent to activate.
    if (!panel->gameObject()->activeInHierarchy()) panels.push_back(panel->gameObject());
  }
  return panels;
}

// Activates `panel` and every inactive object above it; gives back what it changed.
std::vector<engine::GameObject*> Open(engine::GameObject* panel) {
  // Holds just the objects that were off, from the panel upwards, so that closing them again
  // leaves alone what was already active.
  std::vector<engine::GameObject*> opened;
  for (engine::Transform* t = panel->transform(); t != nullptr; t = t->parent()) {
    if (!t->gameObject()->activeSelf()) opened.push_back(t->gameObject());
  }
  // Outermost first: for a closed panel in a closed parent the list is panel, parent, and the
  // parent is activated before the panel. The panel thus comes on when everything above it is
  // already active.
  for (auto it = opened.rbegin(); it != opened.rend(); ++it) (*it)->SetActive(true);
  return opened;
}

// Collects the results of one run. RunGame calls Begin before the start scene loads and End after
// the last frame; CheckScene reads layouts and problems once RunGame has returned.
class LayoutDriver : public FrameDriver {
 public:
  explicit LayoutDriver(std::vector<engine::PixelSize> windows) : windows_(std::move(windows)) {}

  // The scene starts and runs its frames at the first window size; the others are only set in End.
  // Needs at least one window, which RunLayoutCommand ensures.
  void Begin() override { engine::EventSystem::SetScreen(windows_.front()); }

  // Runs before the quit broadcast, while the scene's objects still exist. No frame is stepped
  // between the checks, so every size is audited on the state the last frame left.
  void End() override {
    for (const engine::PixelSize& window : windows_) {
      engine::EventSystem::SetScreen(window);
      Check(window, nullptr);
      // The list is made once for each window, before the first panel opens, so opening one does
      // not change which panels are visited.
      for (engine::GameObject* panel : ClosedPanels()) {
        std::vector<engine::GameObject*> opened = Open(panel);
        Check(window, panel);
        // Closed again before the next panel, so that each is audited without the ones opened
        // before it.
        for (engine::GameObject* object : opened) object->SetActive(false);
      }
    }
  }
  // The driver only watches; the length of the run comes from options.seconds, and the work waits
  // for End.
  [[nodiscard]] bool runsUntilEnded() const override { return false; }

  json layouts = json::array();
  bool problems = false;

 private:
  // Adds one entry to layouts for each banner set; a null panel stands for the scene as the run
  // left it.
  void Check(engine::PixelSize window, const engine::GameObject* panel) {
    for (const auto& set : BannerSets()) {
      std::vector<std::shared_ptr<sdk::ads::BannerState>> banners;
      for (const BannerSpec& spec : set) {
        auto banner = std::make_shared<sdk::ads::BannerState>();
        banner->unit = "layout-check";
        banner->size = spec.size;
        banner->position = spec.position;
        banner->loaded = banner->shown = true;
        sdk::ads::BannerBoard::Add(banner);
        banners.push_back(banner);
      }
      // Called after the whole set is added and before the audit, then again once the flags are
      // cleared, so that one set's banners do not stay up for the next.
      sdk::ads::BannerBoard::Sync();
      const engine::LayoutReport report = engine::AuditLayout(window, Interactive);
      for (auto& banner : banners) banner->shown = false;
      sdk::ads::BannerBoard::Sync();

      json elements = json::array();
      for (const auto& e : report.elements) {
        elements.push_back(
            {{"element", e.path}, {"rect", {e.rect.x, e.rect.y, e.rect.width, e.rect.height}}});
      }
      json found = json::array();
      for (const auto& p : report.problems) {
        json problem = {{"element", p.element}, {"problem", p.problem}};
        // "by" appears only where the audit names another element as the cause.
        if (!p.by.empty()) problem["by"] = p.by;
        found.push_back(problem);
      }
      // Stays true once set: a single problem in one layout decides the exit code of the scene.
      problems = problems || !report.problems.empty();
      layouts.push_back(
          {{"window", std::to_string(window.width) + "x" + std::to_string(window.height)},
           {"banners", Describe(set)},
           {"panel", panel != nullptr ? json(panel->path()) : json(nullptr)},
           {"elements", std::move(elements)},
           {"problems", std::move(found)}});
    }
  }

  std::vector<engine::PixelSize> windows_;
};

// Goes through the run options' own parser, so --window takes the same form here as in a normal
// run: "800x600" gives 800 by 600. The parser's message is dropped, and the caller writes its own.
std::optional<engine::PixelSize> ParseWindow(const std::string& value) {
  RunOptions options;
  std::string error;
  bool help = false;
  if (!CommandLine::Parse({"--window", value}, options, help, error)) return std::nullopt;
  return engine::PixelSize{options.windowWidth, options.windowHeight};
}

// One scene in this process; prints its object and returns the exit code.
int CheckScene(const std::string& scene, const std::vector<engine::PixelSize>& windows,
               double seconds, const std::string& dataDir, const std::string& assets,
               const std::string& script) {
  RunOptions options;
  options.headless = true;
  options.scene = scene;
  options.seconds = seconds;
  options.dataDir = dataDir;
  options.assetsDir = assets;
  options.script = script;
  // Must come before RunGame, which loads the script that may use these steps.
  RegisterScenarioSteps();
  // CheckInChild parses all of a child's standard output as one JSON value, so log lines must not
  // mix with it.
  engine::Debug::SetConsole(false);
  // The same preparation as RunHeadlessWith makes: RunGame leaves the clock, the seed and the
  // headless flag to its caller.
  engine::Engine::ResetClassState();
  engine::Random::Seed(engine::Random::kHeadlessSeed);
  engine::Engine::SetHeadless(true);
  engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(options.dt));
  LayoutDriver driver(windows);
  const int code = RunGame(options, &driver);
  // A failed run prints no JSON; with --all-scenes the parent then finds nothing to parse and
  // reports the scene as an error.
  if (code != 0) {
    std::cerr << "robocity layout: scene \"" << scene << "\" could not be run\n";
    return 1;
  }
  std::cout << json({{"scene", scene}, {"layouts", driver.layouts}}).dump() << std::endl;
  return driver.problems ? 1 : 0;
}

// Each scene runs in a process of its own, so none starts from what another left behind.
int CheckInChild(const std::vector<std::string>& args, json& out) {
  std::vector<std::string> argv = {"robocity", "layout"};
  argv.insert(argv.end(), args.begin(), args.end());
  // These pointers lead into the strings of argv, which must stay unchanged until the spawn; the
  // null pointer ends the list.
  std::vector<char*> raw;
  for (std::string& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output goes into the pipe. Standard error is inherited, so a child's messages
  // appear beside the parent's.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string text;
  char buffer[65536];
  // Reads to the end before waiting: a child with more output than the pipe holds would block on
  // writing while the parent waited for its exit. The end comes only because the parent has closed
  // its own write end above.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  ::close(pipeFds[0]);
  if (spawned != 0) return 1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // With exceptions off, broken or empty output gives a discarded value, which the caller tells
  // from a result by is_object.
  out = json::parse(text, nullptr, false);
  if (out.is_discarded()) return 1;
  // A child ended by a signal has no exit status and counts as 1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

void RegisterLayoutExpectation() {
  // Makes later calls do nothing, so several callers may ask for the registration.
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::Scenario::RegisterExpectation(
      "layout",
      "\"clear\": every active interactive element on the UI's screen is on it, uncovered by ads "
      "and other elements, and every text fits its box (the banners as they are up now)",
      [](const json& expect, engine::Scenario&) {
        if (expect["layout"] != "clear")
          throw engine::ScenarioFailure("\"layout\" must be \"clear\"");
        const auto screen = engine::EventSystem::screen();
        if (!screen) throw engine::ScenarioFailure("there is no screen to check the layout on");
        const engine::LayoutReport report = engine::AuditLayout(*screen, Interactive);
        if (report.problems.empty()) return;
        std::string text;
        for (const auto& p : report.problems) {
          // Joins the problems into one line, "ELEMENT PROBLEM by OTHER; ELEMENT PROBLEM", leaving
          // out "by" where no other element is named.
          text += (text.empty() ? "" : "; ") + p.element + " " + p.problem +
                  (p.by.empty() ? "" : " by " + p.by);
        }
        throw engine::ScenarioFailure("layout: " + text);
      });
  engine::Scenario::RegisterExpectation(
      "scrolled_to_end", "PATH: the scrolling text at PATH shows its last line",
      [](const json& expect, engine::Scenario&) {
        // A PATH that is not a string is looked up as an empty one, which avoids a JSON type error
        // here.
        const std::string path = expect["scrolled_to_end"].is_string()
                                     ? expect["scrolled_to_end"].get<std::string>()
                                     : std::string();
        engine::GameObject* object = engine::GameObject::Find(path);
        const auto* scroll = object != nullptr ? object->GetComponent<kits::ScrollText>() : nullptr;
        if (scroll == nullptr) {
          throw engine::ScenarioFailure("no scrolling text at \"" + path + "\"");
        }
        // Without this test a text that fits would pass unscrolled, since its first line and its
        // last first line are both 0.
        if (scroll->lastFirstLine() == 0) {
          throw engine::ScenarioFailure("\"" + path +
                                        "\" fits its box: there is nothing to scroll");
        }
        if (scroll->firstLine() != scroll->lastFirstLine()) {
          throw engine::ScenarioFailure(
              "\"" + path + "\" shows from line " + std::to_string(scroll->firstLine()) +
              ", its end from line " + std::to_string(scroll->lastFirstLine()));
        }
      });
}

int RunLayoutCommand(const std::vector<std::string>& args) {
  std::string scene;
  bool allScenes = false;
  std::vector<engine::PixelSize> windows;
  std::vector<std::string> windowArgs;
  double seconds = kSettleSeconds;
  std::string dataDir;
  std::string assets;
  std::string script;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--all-scenes") {
      allScenes = true;
      continue;
    }
    if (arg != "--scene" && arg != "--window" && arg != "--seconds" && arg != "--data-dir" &&
        arg != "--assets" && arg != "--script") {
      return BadArguments("unexpected argument \"" + arg + "\"");
    }
    // Empty values are refused, so an empty scene, script or folder below means that the option
    // was not given. A repeated option keeps its last value, except --window, which adds up.
    if (i + 1 >= args.size() || args[i + 1].empty()) return BadArguments(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--scene") scene = value;
    if (arg == "--data-dir") dataDir = value;
    if (arg == "--assets") assets = value;
    if (arg == "--script") script = value;
    if (arg == "--seconds") {
      char* end = nullptr;
      seconds = std::strtod(value.c_str(), &end);
      // Refuses text without a number, a number with a tail such as "2s", negative values and NaN,
      // for which the comparison is false.
      if (end == value.c_str() || *end != '\0' || !(seconds >= 0.0)) {
        return BadArguments("--seconds needs a number of seconds, got \"" + value + "\"");
      }
    }
    if (arg == "--window") {
      auto window = ParseWindow(value);
      if (!window) return BadArguments("--window needs WIDTHxHEIGHT, got \"" + value + "\"");
      windows.push_back(*window);
      // Kept as typed, for handing on to the child processes.
      windowArgs.insert(windowArgs.end(), {"--window", value});
    }
  }
  // Exactly one of the two must be given: with neither, both sides are false, and with both, both
  // are true.
  if (allScenes == !scene.empty()) return BadArguments("give --scene NAME or --all-scenes");
  if (windows.empty()) return BadArguments("--window is required");

  // Scenes write settings as they start: a scratch folder unless one is given.
  std::error_code ignored;
  std::filesystem::path scratch;
  if (dataDir.empty()) {
    // The process id keeps runs that go on at the same time in separate folders.
    scratch = std::filesystem::temp_directory_path(ignored) /
              ("robocity-layout-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch, ignored);
    dataDir = scratch.string();
  }
  int code = 0;
  if (!allScenes) {
    code = CheckScene(scene, windows, seconds, dataDir, assets, script);
  } else {
    const std::string folder = assets.empty() ? DefaultAssetsDir() : assets;
    std::vector<std::string> names;
    try {
      const engine::BuildList list = engine::BuildList::Load(folder + "/build_list.json");
      for (const auto& entry : list.entries()) names.push_back(entry.name);
    } catch (const engine::DataError& e) {
      std::cerr << "robocity layout: " << e.what() << "\n";
      return 1;
    }
    json scenes = json::array();
    for (const std::string& name : names) {
      // The children get this run's data folder by name, so they make no scratch folder of their
      // own. The seconds travel as text, 2 as "2.000000".
      std::vector<std::string> childArgs = {
          "--scene", name, "--seconds", std::to_string(seconds), "--data-dir", dataDir};
      if (!assets.empty()) childArgs.insert(childArgs.end(), {"--assets", assets});
      if (!script.empty()) childArgs.insert(childArgs.end(), {"--script", script});
      childArgs.insert(childArgs.end(), windowArgs.begin(), windowArgs.end());
      json result;
      int childCode = CheckInChild(childArgs, result);
      // Goes by the output, not the exit code: a scene with layout problems exits with 1 and still
      // has its full report kept.
      if (result.is_object()) {
        scenes.push_back(result);
      } else {
        scenes.push_back({{"scene", name}, {"error", "the scene could not be run"}});
      }
      // One failing scene sets the exit code, but the remaining ones are still checked.
      if (childCode != 0) code = 1;
    }
    std::cout << json({{"scenes", scenes}}).dump(1) << std::endl;
  }
  // Only the folder made here is deleted; one given with --data-dir stays.
  if (!scratch.empty()) std::filesystem::remove_all(scratch, ignored);
  return code;
}

namespace {

// Initialized for its side effect, before main in the usual case, so AddSubcommand has to work
// during static initialization.
const bool kRegistered = [] {
  CommandLine::AddSubcommand(
      "layout",
      "check every interactive element of a scene is on screen, uncovered and its texts fit, at "
      "each window size and with each set of banners; prints JSON (--scene NAME | --all-scenes "
      "--window WxH ...)",
      RunLayoutCommand);
  return true;
}();

}  // namespace
}  // namespace app
