/*
 * Checks that scene files can name pictures and mesh files by relative path, and that a file named
 * several times is loaded once. The test writes a picture, a broken picture and a mesh below the
 * scene folder, loads a scene whose objects refer to them, and examines the resulting components.
 * Sharing is proved by comparing texture pointers, and failure by the placeholder together with
 * the number of logged errors.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/images/image_conversion.hpp"
#include "engine/io/file.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/render_assets.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "tests/engine/scene_fixture.hpp"

using engine::GameObject;

namespace {

class SceneAssets : public enginetest::SceneTest {};

}  // namespace

TEST_F(SceneAssets, PicturesAndMeshFilesAreReadBesideTheSceneFileOnceEach) {
  engine::Texture2D picture(4, 2);
  // A single coloured pixel in the far corner of a 4 x 2 picture shows up swapped axes or flipped
  // rows after encoding and loading.
  picture.SetPixel(3, 1, {10, 20, 30, 255});
  const auto png = engine::ImageConversion::EncodeToPNG(picture);
  Write("scenes/art/crate.png", std::string(png.begin(), png.end()));
  Write("scenes/art/broken.png", "not a picture");
  Write("scenes/art/tri.json", R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "triangles": [0,1,2]})");
  // The paths start at art/ although the files lie in scenes/art/, since they are resolved from
  // the scene file's folder. A sprite may be given as an object with options or as a plain path.
  UseScenes({{"S", R"({"objects": [
    {"name": "Crate", "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"file": "art/tri.json"}}},
      {"type": "MeshRenderer", "fields": {"texture": "art/crate.png"}}]},
    {"name": "Sign", "components": [
      {"type": "SpriteRenderer", "fields": {"sprite": {"file": "art/crate.png", "pixelsPerUnit": 2,
                                                       "pivot": [0, 0]}}}]},
    {"name": "Broken1", "components": [
      {"type": "MeshRenderer", "fields": {"texture": "art/broken.png"}}]},
    {"name": "Broken2", "components": [
      {"type": "SpriteRenderer", "fields": {"sprite": "art/broken.png"}}]}
  ]})"}});
  engine::SceneManager::LoadNow("S");
  auto* crate = GameObject::Find("Crate");
  EXPECT_EQ(crate->GetComponent<engine::MeshFilter>()->mesh->triangleCount(), 1);
  const auto& texture = crate->GetComponent<engine::MeshRenderer>()->texture;
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 4);
  EXPECT_EQ(texture->GetPixel(3, 1), (engine::Color32{10, 20, 30, 255}));
  auto* sign = GameObject::Find("Sign")->GetComponent<engine::SpriteRenderer>();
  // The mesh renderer and the sprite name the same picture, so both must hold one texture object.
  EXPECT_EQ(sign->sprite->texture().get(), texture.get()) << "one picture file, one texture";
  // 4 x 2 pixels at 2 pixels per unit give 2 x 1 units.
  EXPECT_TRUE(sign->size() == engine::Vector2(2, 1));
  EXPECT_EQ(GameObject::Find("Broken1")->GetComponent<engine::MeshRenderer>()->texture.get(),
            engine::RenderAssets::PlaceholderTexture().get());
  EXPECT_EQ(GameObject::Find("Broken2")->GetComponent<engine::SpriteRenderer>()->sprite->texture(),
            engine::RenderAssets::PlaceholderTexture());
  // Two objects name the broken picture; a second error would mean that the failed load was
  // attempted or reported again.
  ASSERT_EQ(Errors().size(), 1u) << "one line for the broken picture, however often it is named";
  EXPECT_NE(Errors()[0].find("broken.png"), std::string::npos) << Errors()[0];
}
