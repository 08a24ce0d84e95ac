/*
 * Reads a SpriteRenderer's fields from JSON and keeps the list of enabled sprite renderers that
 * Live() hands out. A component joins the list in OnEnable and leaves it in OnDisable or on
 * destruction. The sprite itself is built only after its whole JSON value has been checked, so a
 * rejected value leaves the earlier sprite in place.
 */
#include "engine/render/sprite_renderer.hpp"

#include "engine/core/registry.hpp"
#include "engine/render/render_assets.hpp"

namespace engine {
namespace {

// The list is built on first use, so it does not depend on the order in which static objects of
// different source files are set up.
LiveList<SpriteRenderer, &SpriteRenderer::liveSlot>& TheList() {
  static LiveList<SpriteRenderer, &SpriteRenderer::liveSlot> list;
  return list;
}

}  // namespace

// "sprite": a picture path (the whole picture, pivot in the centre, 100 pixels per unit) or
// {"file": path, "pixelsPerUnit": n, "pivot": [x, y]}.
ROBOCITY_REGISTER(SpriteRenderer, t) {
  t.Field("color", &SpriteRenderer::color)
      .Field("flipX", &SpriteRenderer::flipX)
      .Field("flipY", &SpriteRenderer::flipY)
      .FieldReader(
          "sprite",
          [](SpriteRenderer& renderer, const nlohmann::json& value,
             FieldContext& context) -> FieldError {
            // An explicit null takes the sprite away and is not an error.
            if (value.is_null()) {
              renderer.sprite.reset();
              return std::nullopt;
            }
            std::string file;
            float pixelsPerUnit = 100.0f;
            Vector2 pivot(0.5f, 0.5f);
            if (value.is_string()) {
              file = value.get<std::string>();
            } else if (value.is_object() && value.contains("file") && value["file"].is_string()) {
              file = value["file"].get<std::string>();
              if (value.contains("pixelsPerUnit")) {
                const auto& ppu = value["pixelsPerUnit"];
                // Zero has to be refused as well as negative numbers, because size() divides by
                // this value.
                if (!ppu.is_number() || ppu.get<float>() <= 0.0f) {
                  return std::string("\"pixelsPerUnit\": expected a number above 0");
                }
                pixelsPerUnit = ppu.get<float>();
              }
              if (value.contains("pivot")) {
                // The codec's own message is passed on with the field's name in front, so the
                // reader of the error knows which part was wrong.
                if (auto error = FieldCodec<Vector2>::Read(value["pivot"], pivot, context)) {
                  return "\"pivot\": " + *error;
                }
              }
            } else {
              return "expected a picture path or {\"file\": path}, got " + detail::JsonKind(value);
            }
            auto texture = RenderAssets::LoadTexture(RenderAssets::Resolve(context.file, file));
            // The rectangle is in pixels and spans the whole texture, so one file gives one sprite
            // here.
            renderer.sprite = Sprite::Create(texture,
                                             {0.0f, 0.0f, static_cast<float>(texture->width()),
                                              static_cast<float>(texture->height())},
                                             pivot, pixelsPerUnit);
            return std::nullopt;
          });
}

// Removing here as well as in OnDisable keeps a dead pointer out of Live(). Remove can therefore
// be called for a component that has already left the list.
SpriteRenderer::~SpriteRenderer() {
  TheList().Remove(this);
}
void SpriteRenderer::OnEnable() {
  TheList().Add(this);
}
void SpriteRenderer::OnDisable() {
  TheList().Remove(this);
}

// A 200 x 100 pixel rectangle at 100 pixels per unit gives 2 x 1 world units.
Vector2 SpriteRenderer::size() const {
  if (!sprite) return {};
  const Rect r = sprite->rect();
  return {r.width / sprite->pixelsPerUnit(), r.height / sprite->pixelsPerUnit()};
}

const std::vector<SpriteRenderer*>& SpriteRenderer::Live() {
  return TheList().items();
}

}  // namespace engine
