/*
 * Keeps a list of drawing passes sorted by order and runs them over a freshly cleared back buffer.
 * The list, the clear colour and the draw counters share one static state. Passes report their
 * draws through CountDrawCalls while RenderFrameNow runs, and the totals are published when the
 * last pass has ended.
 */
#include "engine/render/renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <exception>

#include "engine/core/time.hpp"
#include "engine/platform/log.hpp"

namespace engine {
namespace {

struct PassEntry {
  int id;
  RenderOrder order;
  std::string name;
  Renderer::Pass draw;
};

}  // namespace

struct Renderer::State {
  std::vector<PassEntry> passes;
  int nextId = 1;
  RenderStats current;
  RenderStats last;
  Color clear{0.0f, 0.0f, 0.0f, 1.0f};
};

Renderer::State& Renderer::state() {
  // Made on first use: the layers above reach the engine from their static initialisers.
  static State value;
  return value;
}

int Renderer::AddPass(RenderOrder order, std::string name, Pass pass) {
  Renderer::State& s = Renderer::state();
  // Ids count up and are not handed out again after a removal, so an old id cannot remove a newer
  // pass.
  int id = s.nextId++;
  // Stable by order: passes of one order keep the order they were added in.
  auto at = std::upper_bound(s.passes.begin(), s.passes.end(), order,
                             [](RenderOrder o, const PassEntry& e) { return o < e.order; });
  s.passes.insert(at, {id, order, std::move(name), std::move(pass)});
  return id;
}

void Renderer::RemovePass(int id) {
  std::erase_if(Renderer::state().passes, [id](const PassEntry& e) { return e.id == id; });
}

std::vector<std::string> Renderer::passNames() {
  std::vector<std::string> names;
  for (const PassEntry& e : Renderer::state().passes) names.push_back(e.name);
  return names;
}

void Renderer::RenderFrameNow(int width, int height) {
  Renderer::State& s = Renderer::state();
  s.current = {};
  glViewport(0, 0, width, height);
  // glClear obeys the scissor box and the depth write mask, so state left by an earlier pass could
  // otherwise leave parts of the buffer uncleared.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(s.clear.r, s.clear.g, s.clear.b, s.clear.a);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  RenderFrame frame{width, height, static_cast<long>(Time::frameCount())};
  // A pass may add or remove passes: walk a copy.
  std::vector<PassEntry> passes = s.passes;
  for (const PassEntry& pass : passes) {
    // Set again for each pass, as the one before may have changed it.
    glViewport(0, 0, width, height);
    try {
      pass.draw(frame);
    } catch (const std::exception& e) {
      Debug::LogError("Render pass \"" + pass.name + "\" failed: " + e.what());
    } catch (...) {
      Debug::LogError("Render pass \"" + pass.name + "\" failed: unknown exception");
    }
  }
  // Until this line lastFrame() still gives the previous frame's figures, even to a pass that asks
  // while drawing.
  s.last = s.current;
}

void Renderer::CountDrawCalls(int count, int vertices) {
  Renderer::state().current.drawCalls += count;
  Renderer::state().current.vertices += vertices;
}

RenderStats Renderer::lastFrame() {
  return Renderer::state().last;
}

void Renderer::SetClearColor(Color color) {
  Renderer::state().clear = color;
}
Color Renderer::clearColor() {
  return Renderer::state().clear;
}

}  // namespace engine
