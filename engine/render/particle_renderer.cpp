/*
 * Gives each particle a path that is a pure function of its serial number and age, so no
 * per-particle position or velocity is stored. Offset hashes the serial into three numbers, which
 * pick a direction inside the cone and a speed, and then applies gravity. The rest keeps the list
 * of enabled renderers and builds the fallback dot texture on first use.
 */
#include "engine/render/particle_renderer.hpp"

#include <cmath>

#include "engine/core/registry.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {
namespace {

LiveList<ParticleSystemRenderer, &ParticleSystemRenderer::liveSlot>& TheList() {
  static LiveList<ParticleSystemRenderer, &ParticleSystemRenderer::liveSlot> list;
  return list;
}

// Three numbers in [0, 1) from a particle's serial (a 64-bit mix, so neighbours differ widely).
void Spread(std::uint64_t serial, float& a, float& b, float& c) {
  std::uint64_t x = serial + 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  x ^= x >> 31;
  // The 64 mixed bits are split 24 + 24 + 16 so the three numbers share none. A float holds 24
  // bits exactly, so the largest quotient stays below 1.
  a = static_cast<float>(x & 0xffffff) / 16777216.0f;
  b = static_cast<float>((x >> 24) & 0xffffff) / 16777216.0f;
  c = static_cast<float>((x >> 48) & 0xffff) / 65536.0f;
}

}  // namespace

ROBOCITY_REGISTER(ParticleSystemRenderer, t) {
  t.Field("startColor", &ParticleSystemRenderer::startColor)
      .Field("endColor", &ParticleSystemRenderer::endColor)
      .Field("startSize", &ParticleSystemRenderer::startSize)
      .Field("endSize", &ParticleSystemRenderer::endSize)
      .Field("speed", &ParticleSystemRenderer::speed)
      .Field("spread", &ParticleSystemRenderer::spread)
      .Field("gravity", &ParticleSystemRenderer::gravity)
      .Field("texture", &ParticleSystemRenderer::texture);
}

ParticleSystemRenderer::~ParticleSystemRenderer() {
  TheList().Remove(this);
}
void ParticleSystemRenderer::OnEnable() {
  TheList().Add(this);
}
void ParticleSystemRenderer::OnDisable() {
  TheList().Remove(this);
}

Vector3 ParticleSystemRenderer::Offset(std::uint64_t serial, float age,
                                       Quaternion emitterRotation) const {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  Spread(serial, a, b, c);
  // Evenly over the cap of the sphere within `spread` of the up axis.
  const float cosMax = std::cos(Mathf::Clamp(spread, 0.0f, 180.0f) * Mathf::Deg2Rad);
  // Equal steps of the cosine cover equal areas of a sphere, so directions do not bunch at the
  // axis. With spread 30, cosMax is about 0.866, and a = 0.5 gives 0.933, about 21 degrees off the
  // axis.
  const float cosTheta = 1.0f - a * (1.0f - cosMax);
  // Rounding can push the difference slightly below zero, where sqrt would give NaN.
  const float sinTheta = std::sqrt(Mathf::Max(0.0f, 1.0f - cosTheta * cosTheta));
  const float phi = b * 2.0f * Mathf::PI;
  const Vector3 local(sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi));
  // Speeds run from 0.75 to 1.25 times `speed`: 1.5 to 2.5 for a speed of 2.
  const float particleSpeed = speed * (0.75f + 0.5f * c);
  // Gravity is added after the rotation, so particles fall along world down however the emitter is
  // turned.
  return emitterRotation * local * (particleSpeed * age) +
         Vector3::down() * (0.5f * gravity * age * age);
}

const std::shared_ptr<Texture2D>& ParticleSystemRenderer::DefaultTexture() {
  static const std::shared_ptr<Texture2D> dot = [] {
    constexpr int kSide = 32;
    auto texture = std::make_shared<Texture2D>(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Maps pixel centres to -1..1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the dot
        // is symmetric.
        const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
        const float dy = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
        const float fade = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
        texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(fade * 255.0f)});
      }
    }
    texture->wrapMode = TextureWrapMode::Clamp;
    return texture;
  }();
  return dot;
}

const std::vector<ParticleSystemRenderer*>& ParticleSystemRenderer::Live() {
  return TheList().items();
}

}  // namespace engine
