#include "app/window_runner.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "app/debug_sections.hpp"
#include "app/focus_step.hpp"
#include "app/gamepad_step.hpp"
#include "app/headless_runner.hpp"
#include "app/session_replay.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/frame_hooks.hpp"
#include "engine/core/time.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/images/texture.hpp"
#include "engine/input/window_input.hpp"
#include "engine/io/file.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/math/random.hpp"
#include "engine/platform/clock.hpp"
#include "engine/platform/frame_clock.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/program_version.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/debug_overlay.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/screen_marks.hpp"
#include "engine/render/ui_pass.hpp"
#include "engine/render/world_pass.hpp"
#include "engine/scenario/scenario.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/video/movie_player.hpp"
#include "sdk/ads/test_ad_view.hpp"

namespace app {
namespace {

// A screenshot moment within this of a frame's time counts as reached.
constexpr double kTimeTolerance = 1e-9;

// The game's icon (drawn by the build beside the assets); none is one line, never a failed start.
engine::WindowIcon LoadWindowIcon(const std::string& assetsDir) {
  const std::filesystem::path file =
      std::filesystem::path(assetsDir.empty() ? DefaultAssetsDir() : assetsDir) / "icons" /
      "robocity-64.png";
  engine::WindowIcon icon;
  try {
    engine::Texture2D picture(1, 1);
    if (auto loaded = engine::ImageConversion::LoadImage(picture, engine::File::ReadAllBytes(file));
        !loaded) {
      std::printf("robocity: no window icon (%s: %s)\n", file.string().c_str(),
                  loaded.error.c_str());
      return icon;
    }
    icon.width = picture.width();
    icon.height = picture.height();
    icon.rgba.assign(picture.pixels().begin(), picture.pixels().end());
  } catch (const std::exception& e) {
    std::printf("robocity: no window icon (%s)\n", e.what());
  }
  return icon;
}

// A "screenshot" step: the picture, and optionally where objects of some tags stand in it
// (beside it as FILE with ".json") and the same frame drawn without them.
struct ShotAskedFor {
  std::string file;
  std::vector<std::string> mark;
  std::string without;
};

// What the scenario asked for with "screenshot" since the last frame was drawn.
std::vector<ShotAskedFor>& ShotsAskedFor() {
  static std::vector<ShotAskedFor> shots;
  return shots;
}

ShotAskedFor ParseShot(const nlohmann::json& argument) {
  constexpr const char* kForm =
      "screenshot takes a file name or {\"file\": FILE, \"mark\": [TAG, ...], \"without\": FILE}";
  auto file = [&](const nlohmann::json& value) {
    if (!value.is_string() || value.get<std::string>().empty())
      throw engine::ScenarioFailure(kForm);
    return value.get<std::string>();
  };
  if (!argument.is_object()) return {file(argument), {}, {}};
  ShotAskedFor shot{file(argument.value("file", nlohmann::json())), {}, {}};
  const nlohmann::json& tags = argument.value("mark", nlohmann::json::array());
  if (!tags.is_array()) throw engine::ScenarioFailure(kForm);
  for (const nlohmann::json& tag : tags) shot.mark.push_back(file(tag));
  if (argument.contains("without")) {
    shot.without = file(argument["without"]);
    if (shot.mark.empty())
      throw engine::ScenarioFailure("\"without\" needs the tags to leave out in \"mark\"");
  }
  return shot;
}

// The marks of the tagged objects in the frame the main camera draws, as JSON.
nlohmann::json MarksOf(const std::vector<std::string>& tags, engine::PixelSize size) {
  nlohmann::json marks = nlohmann::json::array();
  const engine::Camera* camera = engine::Camera::main();
  if (camera == nullptr) return marks;
  for (const engine::ScreenMark& mark :
       engine::MarkTagged(tags, *camera, size.width, size.height)) {
    marks.push_back({{"name", mark.name},
                     {"tag", mark.tag},
                     {"position", {mark.position.x, mark.position.y, mark.position.z}},
                     {"depth", mark.depth},
                     {"box", {mark.x0, mark.y0, mark.x1, mark.y1}},
                     {"visible", mark.visible()}});
  }
  return marks;
}

class WindowDriver final : public FrameDriver {
 public:
  WindowDriver(engine::Window& window, const RunOptions& options)
      : window_(window),
        screenshots_(options.screenshots),
        paced_(!options.dtGiven),
        input_(window),
        overlay_(window) {
    AddDebugSections();
    overlay_.SetVisible(options.debugOverlay);
  }

  void Begin() override {
    engine::EventSystem::SetScreen(window_.drawableSize());
    // The simulated networks' ads, drawn as a phone shows test ads.
    sdk::ads::TestAdView::Create();
  }

  bool BeforeFrame() override {
    bool open = window_.PollEvents();
    engine::EventSystem::SetScreen(window_.drawableSize());
    input_.BeginFrame();
    engine::EventSystem::PlayQueued();
    return open;
  }

  void AfterFrame() override {
    engine::PixelSize size = window_.drawableSize();
    engine::Renderer::RenderFrameNow(size.width, size.height);
    KeepScreenshots(size);
    window_.Present();
    if (paced_) Pace();
  }

  void End() override {
    engine::EventSystem::ResetClassState();
    for (const ScreenshotRequest& shot : screenshots_) {
      engine::Debug::LogError("Screenshot " + shot.file + " at " + std::to_string(shot.at) +
                              " s not written: the run ended before that time");
    }
  }

 private:
  void KeepScreenshots(engine::PixelSize size) {
    double now = engine::Time::unscaledTime();
    bool redrawn = false;
    for (const ShotAskedFor& shot : ShotsAskedFor()) {
      Write({now, shot.file}, size);
      if (shot.mark.empty()) continue;
      WriteMarks(shot, size);
      if (shot.without.empty()) continue;
      {
        engine::HiddenTagged hidden(shot.mark);
        engine::Renderer::RenderFrameNow(size.width, size.height);
        Write({now, shot.without}, size);
      }
      redrawn = true;
    }
    ShotsAskedFor().clear();
    // The window shows the frame as it is, with everything in it.
    if (redrawn) engine::Renderer::RenderFrameNow(size.width, size.height);
    for (auto it = screenshots_.begin(); it != screenshots_.end();) {
      if (it->at > now + kTimeTolerance) {
        ++it;
        continue;
      }
      Write(*it, size);
      it = screenshots_.erase(it);
    }
  }

  static void Write(const ScreenshotRequest& shot, engine::PixelSize size) {
    engine::FramePixels pixels = engine::ReadFramePixels(size.width, size.height);
    engine::Texture2D frame(size.width, size.height);
    frame.Replace(size.width, size.height, engine::TextureFormat::RGBA32, std::move(pixels.rgba));
    try {
      auto png = engine::ImageConversion::EncodeToPNG(frame);
      engine::File::WriteAllBytes(shot.file, png);
      engine::print("Screenshot " + shot.file + " at " +
                    std::to_string(engine::Time::unscaledTime()) + " s");
    } catch (const std::exception& e) {
      engine::Debug::LogError("Screenshot " + shot.file + " not written: " + e.what());
    }
  }

  static void WriteMarks(const ShotAskedFor& shot, engine::PixelSize size) {
    const std::string file = std::filesystem::path(shot.file).replace_extension(".json").string();
    const nlohmann::json marks = {{"width", size.width},
                                  {"height", size.height},
                                  {"time", engine::Time::unscaledTime()},
                                  {"marks", MarksOf(shot.mark, size)}};
    try {
      engine::File::WriteAllText(file, marks.dump(1));
    } catch (const std::exception& e) {
      engine::Debug::LogError("Screen marks " + file + " not written: " + e.what());
    }
  }

  // Vsync is not everywhere (Xvfb reports it and never waits): on the steady clock no frame
  // starts sooner than a 60 Hz display would show it, so an idle menu does not spin a core.
  void Pace() {
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16'667);
    auto now = Clock::now();
    if (now < nextFrame_) {
      std::this_thread::sleep_for(nextFrame_ - now);
      nextFrame_ += kFrame;
    } else {
      nextFrame_ = now + kFrame;
    }
  }

  engine::Window& window_;
  std::vector<ScreenshotRequest> screenshots_;
  bool paced_;
  engine::WindowInput input_;
  engine::UiPass ui_;
  engine::DebugOverlay overlay_;
  std::chrono::steady_clock::time_point nextFrame_ = std::chrono::steady_clock::now();
};

}  // namespace

int RunWindowed(const RunOptions& options) {
  engine::WindowSettings settings;
  settings.width = options.windowWidth;
  settings.height = options.windowHeight;
  settings.fullscreen = options.fullscreen;
  settings.title = std::string("Robocity ") + engine::BuildVersion();
  settings.icon = LoadWindowIcon(options.assetsDir);
  // A virtual clock draws as fast as it can: waiting for the display would only slow it.
  settings.vsync = !options.dtGiven;
  std::string error;
  std::unique_ptr<engine::Window> window = engine::Window::Open(settings, error);
  if (!window) {
    std::printf("robocity: no window (%s); running headless\n", error.c_str());
    std::fflush(stdout);
    return options.record.empty() ? RunHeadless(options) : RunRecorded(options, nullptr);
  }
  std::printf("robocity: window %dx%d, OpenGL %s\n", options.windowWidth, options.windowHeight,
              window->glDescription().c_str());
  std::fflush(stdout);

  engine::Engine::ResetClassState();
  engine::Engine::SetHeadless(false);
  if (options.seed) {
    engine::Random::Seed(*options.seed);
  } else {
    std::printf("robocity: random seed %llu\n",
                static_cast<unsigned long long>(engine::Random::SeedFromClock()));
  }
  int httpWait = 0;
  if (options.dtGiven) {
    engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(options.dt));
    // On the virtual clock a window run is as repeatable as a headless one: downloads in flight
    // get the same short wait at each frame start.
    httpWait = engine::FrameHooks::Add(
        [](bool) { engine::HttpLoader::Step(engine::HttpLoader::Settings().headlessWait); });
  } else {
    engine::Engine::SetClock(std::make_unique<engine::FrameClock>());
  }
  int code = 0;
  try {
    engine::WorldPass::Install();
    engine::MoviePlayer::Install();
    // No sound device is one line and a silent game, never a failed start.
    engine::AudioOutput::Open();
    WindowDriver driver(*window, options);
    code = options.record.empty() ? RunGame(options, &driver) : RunRecorded(options, &driver);
    engine::AudioOutput::Close();
    engine::MoviePlayer::Uninstall();
    engine::WorldPass::Uninstall();
  } catch (const std::exception& e) {
    // Shaders that do not build are the only thing that can fail here, before any frame ran.
    engine::AudioOutput::Close();
    engine::MoviePlayer::Uninstall();
    engine::WorldPass::Uninstall();
    std::printf("robocity: no window (%s); running headless\n", e.what());
    std::fflush(stdout);
    window.reset();
    code = options.record.empty() ? RunHeadless(options) : RunRecorded(options, nullptr);
  }
  if (httpWait != 0) engine::FrameHooks::Remove(httpWait);
  return code;
}

void RegisterWindowSteps() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterGamepadStep();
  RegisterFocusStep();
  engine::Scenario::RegisterAction(
      "screenshot",
      "FILE or {\"file\": FILE, \"mark\": [TAG...], \"without\": FILE2}: keep the next frame drawn "
      "as PNG (in a window; headless draws none), with the screen boxes of the active objects "
      "tagged TAG beside it (FILE as .json) and the same frame drawn without them as FILE2",
      [](const engine::ScenarioStep& step, engine::Scenario&) {
        ShotsAskedFor().push_back(ParseShot(step.argument));
      });
}

}  // namespace app
