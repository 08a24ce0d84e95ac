/*
 * Keeps a process-wide list of enabled mesh renderers: OnEnable adds one, OnDisable and the
 * destructor take it out, and Live hands the list to the drawing code.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/core/registry.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {
namespace {

LiveList<MeshRenderer, &MeshRenderer::liveSlot>& TheList() {
  static LiveList<MeshRenderer, &MeshRenderer::liveSlot> list;
  return list;
}

}  // namespace

ROBOCITY_REGISTER(MeshRenderer, t) {
  t.Field("color", &MeshRenderer::color)
      .Field("lit", &MeshRenderer::lit)
      .Field("texture", &MeshRenderer::texture);
}

MeshRenderer::~MeshRenderer() {
  // The list holds raw pointers, so one left here would dangle.
  TheList().Remove(this);
}
void MeshRenderer::OnEnable() {
  TheList().Add(this);
}
void MeshRenderer::OnDisable() {
  TheList().Remove(this);
}
const std::vector<MeshRenderer*>& MeshRenderer::Live() {
  return TheList().items();
}

}  // namespace engine
