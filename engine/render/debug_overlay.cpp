/*
 * Draws a debug window over the game with frame times, render figures, recent log lines and
 * sections that other code registers. The constructor hooks into the log, the window's events and
 * the renderer's overlay pass; from then on the pass calls Draw, and F1 switches between drawing
 * and only sampling frame times. Sections live in a static list outside the overlay, so they can
 * be added before one exists and outlast it.
 */
#include "engine/render/debug_overlay.hpp"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <array>
#include <deque>
#include <vector>

#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"
#include "engine/platform/program_version.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/world_pass.hpp"

namespace engine {
namespace {

constexpr std::size_t kLogLines = 300;
constexpr std::size_t kFrameSamples = 240;

// Keeps the last lines of the log for the overlay.
class RecentLog final : public LogSink {
 public:
  void Write(const LogLine& line) override {
    lines_.push_back(line);
    // One line goes out for each that comes in past the limit, so the oldest is dropped first and
    // at most 300 stay.
    if (lines_.size() > kLogLines) lines_.pop_front();
  }
  [[nodiscard]] const std::deque<LogLine>& lines() const { return lines_; }

 private:
  std::deque<LogLine> lines_;
};

struct Section {
  int id;
  std::string title;
  DebugOverlay::Snapshot snapshot;
};

std::vector<Section>& Sections() {
  static std::vector<Section> sections;
  return sections;
}

int& NextSectionId() {
  static int next = 1;
  return next;
}

// Calls itself for nested values: objects label their children by key, arrays by index. Strings
// are taken out directly because dump() would print them in quotes.
void ShowJson(const char* key, const nlohmann::ordered_json& value) {
  if (value.is_object() || value.is_array()) {
    // The key alone is the node's ID, so a node stays open when the count in its label changes.
    if (ImGui::TreeNode(key, "%s (%zu)", key, value.size())) {
      int index = 0;
      for (auto it = value.begin(); it != value.end(); ++it, ++index) {
        std::string name = value.is_object() ? it.key() : std::to_string(index);
        ShowJson(name.c_str(), *it);
      }
      // Needed only for an open node; a closed one pushed nothing.
      ImGui::TreePop();
    }
    return;
  }
  std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  ImGui::BulletText("%s: %s", key, text.c_str());
}

}  // namespace

struct DebugOverlay::Impl {
  std::shared_ptr<RecentLog> log = std::make_shared<RecentLog>();
  std::array<float, kFrameSamples> frameMs{};
  std::size_t nextSample = 0;
};

// The ImGui context has to exist before the two backends attach to it, and both use the window's
// GL context. The listener and the pass capture this, so their ids are kept for the destructor.
DebugOverlay::DebugOverlay(Window& window) : window_(window), impl_(std::make_unique<Impl>()) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini beside the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window.native(), window.glContext());
  ImGui_ImplOpenGL3_Init("#version 330 core");
  Debug::AddSink(impl_->log);
  listener_ = window.AddEventListener([this](const SDL_Event& event) {
    // Key repeats are ignored, or holding F1 would flip the overlay on and off.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 && event.key.repeat == 0) {
      visible_ = !visible_;
    }
    if (visible_) ImGui_ImplSDL2_ProcessEvent(&event);
  });
  passId_ = Renderer::AddPass(RenderOrder::Overlay, "debug overlay",
                              [this](const RenderFrame&) { Draw(); });
}

// The pass and listener go first, since they call into this object and ImGui. The backends then
// shut down while their context still exists.
DebugOverlay::~DebugOverlay() {
  if (measuring_) WorldPass::MeasureOverdraw(false);
  Renderer::RemovePass(passId_);
  window_.RemoveEventListener(listener_);
  Debug::RemoveSink(impl_->log);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

int DebugOverlay::AddSection(std::string title, Snapshot snapshot) {
  int id = NextSectionId()++;
  Sections().push_back({id, std::move(title), std::move(snapshot)});
  return id;
}

void DebugOverlay::RemoveSection(int id) {
  std::erase_if(Sections(), [id](const Section& s) { return s.id == id; });
}

void DebugOverlay::Draw() {
  Impl& s = *impl_;
  // Sampled even while hidden, so the graph already has a history when the overlay opens.
  s.frameMs[s.nextSample] = Time::unscaledDeltaTime() * 1000.f;
  s.nextSample = (s.nextSample + 1) % kFrameSamples;
  // The world measures its overdraw only while someone looks at the figure.
  if (measuring_ != visible_) {
    measuring_ = visible_;
    WorldPass::MeasureOverdraw(visible_);
  }
  // Leaves before NewFrame, so a hidden overlay never starts an ImGui frame that Render would not
  // finish.
  if (!visible_) return;

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({460, 520}, ImGuiCond_FirstUseEver);
  ImGui::Begin("Robocity (F1)");
  RenderStats stats = Renderer::lastFrame();
  // The newest sample sits just behind nextSample. Adding the size first keeps the unsigned index
  // from wrapping below zero: at 0 it gives 239.
  float last = s.frameMs[(s.nextSample + kFrameSamples - 1) % kFrameSamples];
  ImGui::Text("frame %lld  %.2f ms  (%.0f fps)", static_cast<long long>(Time::frameCount()), last,
              last > 0.f ? 1000.f / last : 0.f);
  ImGui::Text("draw calls %d  vertices %d", stats.drawCalls, stats.vertices);
  const WorldPassStats world = WorldPass::lastFrame();
  ImGui::Text("world: %d objects in %d batches, %d culled", world.instances, world.batches,
              world.culled);
  const Overdraw overdraw = WorldPass::lastOverdraw();
  ImGui::Text("overdraw %.2f  (%lld fragments on %lld pixels)", overdraw.perPixel(),
              overdraw.fragments, overdraw.pixelsCovered);
  ImGui::Text("time %.2f s  unscaled %.2f s  scale %.2f", Time::time(), Time::unscaledTime(),
              Time::timeScale());
  // After the advance nextSample points at the oldest sample, so using it as the offset plots
  // oldest to newest from left to right.
  ImGui::PlotLines("##frames", s.frameMs.data(), static_cast<int>(kFrameSamples),
                   static_cast<int>(s.nextSample), "frame ms", 0.f, 100.f, {-1, 60});
  ImGui::Text("Robocity %s", BuildVersion());
  ImGui::Text("%s", window_.glDescription().c_str());
  if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::BeginChild("log", {0, 180}, true);
    for (const LogLine& line : s.log->lines()) {
      bool error = line.level == LogLevel::Error;
      if (error) ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 110, 110, 255));
      ImGui::TextUnformatted(line.text.c_str());
      if (error) ImGui::PopStyleColor();
    }
    // Follows new lines only when already at the bottom, so scrolling up to read is not undone.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
  }
  for (const Section& section : Sections()) {
    // A collapsed section skips its snapshot, so it costs nothing to gather.
    if (!ImGui::CollapsingHeader(section.title.c_str())) continue;
    try {
      nlohmann::ordered_json value = section.snapshot();
      // Keeps equal keys in different sections from sharing one tree node state.
      ImGui::PushID(section.id);
      // An object's members go straight under the header; any other value gets a row labelled with
      // the section's title.
      if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) ShowJson(it.key().c_str(), *it);
      } else {
        ShowJson(section.title.c_str(), value);
      }
      ImGui::PopID();
    } catch (const std::exception& e) {
      ImGui::TextColored({1, 0.4f, 0.4f, 1}, "cannot be shown: %s", e.what());
    }
  }
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
