#include "engine/class_state.hpp"

#include <algorithm>
#include <vector>

#include "engine/animation/animator_controller.hpp"
#include "engine/audio/audio_output.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/data/templates.hpp"
#include "engine/input/gamepad_layout.hpp"
#include "engine/input/input.hpp"
#include "engine/input/key_bindings.hpp"
#include "engine/input/modal.hpp"
#include "engine/input/mouse_look.hpp"
#include "engine/io/http_loader.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/math/random.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/wall_clock.hpp"
#include "engine/render/graphics_quality.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/reserved_area.hpp"

namespace engine {
namespace {

struct LayerReset {
  int rank;
  void (*reset)();
};

// Wiring, not state: which layers the program links, in table order.
std::vector<LayerReset>& LayerResets() {
  static std::vector<LayerReset> resets;
  return resets;
}

}  // namespace

bool AddLayerReset(int rank, void (*reset)()) {
  auto& resets = LayerResets();
  auto at = std::upper_bound(resets.begin(), resets.end(), rank,
                             [](int r, const LayerReset& layer) { return r < layer.rank; });
  resets.insert(at, {rank, reset});
  return true;
}

void ResetAllClassState() {
  ResetClassState();
  for (const LayerReset& layer : LayerResets()) layer.reset();
}

void ResetClassState() {
  // Transfers and scene loads in flight first: their completions must not reach the new world.
  HttpLoader::ResetClassState();
  SceneManager::ResetClassState();
  Engine::ResetClassState();
  // After the world: prototypes and modal panels were objects of the old one.
  Templates::ResetClassState();
  Modal::ResetClassState();
  Input::ResetClassState();
  KeyBindings::ResetClassState();
  MouseLook::ResetClassState();
  GamepadLayout::ResetClassState();
  EventSystem::ResetClassState();
  Application::ResetClassState();
  Physics::ResetClassState();
  // Objects are gone, so no animator or agent holds these any more.
  AnimatorController::ResetClassState();
  NavMeshScenes::ResetClassState();
  NavMesh::ResetClassState();
  AudioSource::ResetClassState();
  AudioOutput::ResetClassState();
  RenderAssets::ResetClassState();
  GraphicsQuality::ResetClassState();
  WallClock::ResetClassState();
  PlayerPrefs::ResetClassState();
  Random::ResetClassState();
  SafeArea::ResetClassState();
}

}  // namespace engine
