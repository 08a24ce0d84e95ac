// The world pass under a private Xvfb with Mesa's software GL: pixel checks of what the main
// camera sees, not golden images.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/effects/particle_system.hpp"
#include "engine/platform/window.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl_program.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh_filter.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_renderer.hpp"
#include "engine/render/primitives.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/world_pass.hpp"
#include "tests/engine/engine_fixture.hpp"
#include "tests/engine/render/xvfb_display.hpp"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
  int r, g, b;
};

// Both ends are inclusive, so a rectangle whose right is less than its left holds no pixels.
struct PixelRect {
  int left, bottom, right, top;  // screen pixels, (0, 0) bottom left
};

// Each test builds a scene with Add and Sun, calls Draw, and then reads the stored frame through
// At. Projected asks the same camera where world points land, so the expected positions follow the
// camera instead of being written out as pixel numbers.
class WorldPassTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_FALSE(xvfb.display().empty()) << "Xvfb could not be started";
    engine::WindowSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    std::string error;
    window = engine::Window::Open(settings, error);
    ASSERT_TRUE(window) << error;
    // Installed once the window is open and, in TearDown, uninstalled before the window is reset.
    engine::WorldPass::Install();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 0, -5});
    camera = cam->AddComponent<engine::Camera>();
    // Pure opaque blue, the exact value that Background compares with; change the two together.
    camera->backgroundColor = {0, 0, 1, 1};
  }
  void TearDown() override {
    engine::WorldPass::Uninstall();
    window.reset();
    EngineTest::TearDown();
  }

  // Objects of one type use the same mesh from Primitives::Shared. The renderer is returned so
  // that a test can go on to change its scale, lighting or enabled state.
  engine::MeshRenderer* Add(PrimitiveType type, Vector3 at, Color color) {
    GameObject* go = GameObject::Create(std::string(engine::Primitives::Name(type)));
    go->transform()->SetPosition(at);
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Primitives::Shared(type);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->color = color;
    return renderer;
  }
  // The light shines along the object's forward axis, so turning that axis to `direction` aims it.
  // With the default black ambient, faces turned away from the light get nothing.
  void Sun(Vector3 direction, Color ambient = {0, 0, 0, 1}) {
    GameObject* go = GameObject::Create("Sun");
    go->transform()->SetRotation(engine::Quaternion::LookRotation(direction));
    go->AddComponent<engine::Light>()->ambient = ambient;
  }
  // At reads the copy taken here, so a change to the scene shows up in the probes only after
  // another Draw.
  void Draw() {
    engine::Renderer::RenderFrameNow(kWidth, kHeight);
    frame = engine::ReadFramePixels(kWidth, kHeight);
  }
  // (x, y) from the bottom left, as the camera's screen points are.
  [[nodiscard]] Rgb At(int x, int y) const {
    // The frame's rows run from the top while y counts from the bottom, so y = 0 reads row 179 and
    // y = 179 reads row 0.
    const unsigned char* p =
        &frame.rgba[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
  }
  // The screen rectangle that the box [lo, hi] projects to.
  [[nodiscard]] PixelRect Projected(Vector3 lo, Vector3 hi) const {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    // The three bits of `corner` choose lo or hi for x, y and z: corner 5 (binary 101) is hi.x,
    // lo.y, hi.z.
    for (int corner = 0; corner < 8; ++corner) {
      const Vector3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                      (corner & 4) ? hi.z : lo.z);
      const Vector3 s = camera->WorldToScreenPoint(p, kWidth, kHeight);
      left = std::min(left, s.x), right = std::max(right, s.x);
      bottom = std::min(bottom, s.y), top = std::max(top, s.y);
    }
    // The casts drop the fractions, so an edge can be off by a pixel; callers leave a margin with
    // Grow.
    return {static_cast<int>(left), static_cast<int>(bottom), static_cast<int>(right),
            static_cast<int>(top)};
  }
  // Counts the pixels inside `inner` that do not pass `inside`, and those outside `outer` that
  // do not pass `outside`.
  template <class In, class Out>
  void ExpectRegions(PixelRect inner, PixelRect outer, In inside, Out outside) {
    // Failures are counted and reported once for each region, not once for each pixel. Pixels
    // between `inner` and `outer` are not checked at all, which leaves room for edge rounding.
    int badInside = 0, badOutside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const bool in = x >= inner.left && x <= inner.right && y >= inner.bottom && y <= inner.top;
        const bool out = x < outer.left || x > outer.right || y < outer.bottom || y > outer.top;
        if (in && !inside(At(x, y))) ++badInside;
        if (out && !outside(At(x, y))) ++badOutside;
      }
    }
    EXPECT_EQ(badInside, 0);
    EXPECT_EQ(badOutside, 0);
  }
  // A negative `by` shrinks the rectangle.
  static PixelRect Grow(PixelRect r, int by) {
    return {r.left - by, r.bottom - by, r.right + by, r.top + by};
  }

  // Declared before the window so that it is destroyed after it.
  testing_support::XvfbDisplay xvfb;
  std::unique_ptr<engine::Window> window;
  engine::Camera* camera = nullptr;
  engine::FramePixels frame;
};

// An exact match, with no tolerance: a pixel even slightly tinted by something drawn does not
// count as background.
bool Background(Rgb c) {
  return c.r == 0 && c.g == 0 && c.b == 255;
}

}  // namespace

TEST_F(WorldPassTest, ALitRedBoxCoversItsProjectedRectangleAndADisabledOneDrawsNothing) {
  Sun(Vector3::forward());
  engine::MeshRenderer* box = Add(PrimitiveType::Cube, {0, 0, 0}, Color::red());
  Draw();
  // Only the face at z = -0.5 is projected. It is the nearest to a camera looking at it head on,
  // so the far face projects inside it and the outline of the box is this rectangle.
  const PixelRect face = Projected({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f});
  // Makes sure that the inner rectangle still holds pixels after losing two on each side; with an
  // empty one the red check would pass without looking at anything.
  ASSERT_GT(face.right - face.left, 20);
  ExpectRegions(
      Grow(face, -2), Grow(face, 2), [](Rgb c) { return c.r > 240 && c.g < 10 && c.b < 10; },
      Background);
  EXPECT_EQ(engine::WorldPass::lastFrame().drawCalls, 1);

  box->SetEnabled(false);
  Draw();
  // With right and top at -1 the inner rectangle is empty and each pixel lies outside the outer
  // one, so the whole picture must be background.
  ExpectRegions({0, 0, -1, -1}, {0, 0, -1, -1}, Background, Background);
  EXPECT_EQ(engine::WorldPass::lastFrame().drawCalls, 0);
  for (int y = 0; y < kHeight; y += 7) {
    for (int x = 0; x < kWidth; x += 7) ASSERT_TRUE(Background(At(x, y))) << x << "," << y;
  }
}

TEST_F(WorldPassTest, AMirroredBoxShowsItsOutsideAsAPlainOneDoes) {
  // Back faces are culled: a box turned inside out by a negative scale must still show its lit
  // front face, not the dark inside of its far faces.
  Sun(Vector3::forward());
  // One negative axis reverses the winding of the triangles, while two cancel out: the product of
  // the scales is 1, -1 and 1. The sums used as the trace, 3, 1 and -1, tell the cases apart.
  for (Vector3 scale : {Vector3(1, 1, 1), Vector3(-1, 1, 1), Vector3(1, -1, -1)}) {
    SCOPED_TRACE(scale.x + scale.y + scale.z);
    engine::MeshRenderer* box = Add(PrimitiveType::Cube, {0, 0, 0}, Color::red());
    box->transform()->SetLocalScale(scale);
    Draw();
    const Rgb middle = At(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle.r, 240);
    EXPECT_LT(middle.g, 10);
    // Takes the box out of the scene, or it would stand in the same place as the next one and
    // could hide a wrong result.
    box->gameObject()->SetActive(false);
  }
}

TEST_F(WorldPassTest, FacesTurnedFromTheSunGetOnlyTheAmbientLight) {
  // The sun shines straight down: the front face of a box turned towards the camera gets only
  // the ambient part, its top (seen from above) the full light.
  Sun(Vector3::down(), {0.25f, 0.25f, 0.25f, 1});
  // Above and in front by the same distance, the camera looks down at 45 degrees and sees both the
  // top and the front face.
  camera->transform()->SetPosition({0, 3, -3});
  camera->transform()->LookAt(Vector3::zero());
  Add(PrimitiveType::Cube, {0, 0, 0}, Color::white());
  Draw();
  // The two probes are the centres of the top face (y = 0.5) and the front face (z = -0.5).
  const Vector3 top = camera->WorldToScreenPoint({0, 0.5f, 0}, kWidth, kHeight);
  const Vector3 front = camera->WorldToScreenPoint({0, 0, -0.5f}, kWidth, kHeight);
  const Rgb lit = At(static_cast<int>(top.x), static_cast<int>(top.y));
  const Rgb shaded = At(static_cast<int>(front.x), static_cast<int>(front.y));
  EXPECT_GT(lit.r, 240);
  // An ambient of 0.25 on white is 0.25 * 255 = 63.75, so about 64.
  EXPECT_NEAR(shaded.r, 64, 3);
  EXPECT_EQ(shaded.r, shaded.b) << "white light on a white box stays grey";
}

TEST_F(WorldPassTest, ThousandsOfBoxesAreOneDrawCallAndEachOneIsDrawn) {
  Sun(Vector3::forward());
  camera->transform()->SetPosition({0, 0, -60});
  // A wall of 40 x 25 boxes, every other one green.
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The centres are 1.5 apart and centred on the origin, from -29.25 to 29.25 across and -18
      // to 18 up, which leaves gaps of 0.5 between boxes. Neighbours differ in colour, so an
      // instance drawn with the place or colour of the next one fails its probe.
      Add(PrimitiveType::Cube, {(x - 19.5f) * 1.5f, (y - 12) * 1.5f, 0},
          (x + y) % 2 == 0 ? Color::green() : Color::red());
    }
  }
  Draw();
  // Both colours have to go into the same call: colour varies by instance and does not split the
  // batch.
  EXPECT_EQ(engine::WorldPass::lastFrame().drawCalls, 1);
  EXPECT_EQ(engine::WorldPass::lastFrame().instances, 1000);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Uses the same position formula as the loop above, moved to the front face at z = -0.5.
      const Vector3 s =
          camera->WorldToScreenPoint({(x - 19.5f) * 1.5f, (y - 12) * 1.5f, -0.5f}, kWidth, kHeight);
      const Rgb c = At(static_cast<int>(s.x), static_cast<int>(s.y));
      if ((x + y) % 2 == 0) {
        ASSERT_TRUE(c.g > 200 && c.r < 30) << "box " << x << "," << y;
      } else {
        ASSERT_TRUE(c.r > 200 && c.g < 30) << "box " << x << "," << y;
      }
    }
  }
}

TEST_F(WorldPassTest, ASpriteShowsItsPictureUprightFlipXMirrorsItAndAChangedPictureShows) {
  // 2 x 1 pixels: red on the left, green on the right; a top row of yellow.
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  // Texture row 0 is the top of the picture, so these two yellow pixels are expected at y = +0.5
  // and the red and green ones of row 1 at y = -0.5.
  texture->SetPixel(0, 0, {255, 255, 0, 255});
  texture->SetPixel(1, 0, {255, 255, 0, 255});
  texture->SetPixel(0, 1, {255, 0, 0, 255});
  texture->SetPixel(1, 1, {0, 255, 0, 255});
  // Without smoothing, each probe reads one texel's exact colour, which the equality checks below
  // need.
  texture->filterMode = engine::FilterMode::Point;
  GameObject* go = GameObject::Create("Sprite");
  auto* sprite = go->AddComponent<engine::SpriteRenderer>();
  // The whole texture at one pixel per unit, pivoted on its middle, spans -1 to 1 on both axes.
  // Probes at 0.5 to either side hit texel centres, and y = 1.5 is above the sprite.
  sprite->sprite = engine::Sprite::Create(texture, {0, 0, 2, 2}, {0.5f, 0.5f}, 1.0f);
  Draw();
  auto probe = [&](float x, float y) {
    const Vector3 s = camera->WorldToScreenPoint({x, y, 0}, kWidth, kHeight);
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  EXPECT_EQ(probe(-0.5f, -0.5f).r, 255);
  EXPECT_EQ(probe(-0.5f, -0.5f).g, 0);
  EXPECT_EQ(probe(0.5f, -0.5f).g, 255);
  EXPECT_EQ(probe(0.5f, -0.5f).r, 0);
  EXPECT_EQ(probe(0.0f, 0.5f).r + probe(0.0f, 0.5f).g, 510) << "the top row is yellow";
  EXPECT_TRUE(Background(probe(0.0f, 1.5f)));

  sprite->flipX = true;
  Draw();
  EXPECT_EQ(probe(-0.5f, -0.5f).g, 255);
  EXPECT_EQ(probe(0.5f, -0.5f).r, 255);

  // A picture changed after it was first drawn shows its new pixels.
  texture->SetPixel(1, 1, {0, 0, 255, 255});
  Draw();
  // The sprite is still flipped, so texel (1, 1), the right one of the bottom row, is seen on the
  // left.
  EXPECT_EQ(probe(-0.5f, -0.5f).b, 255);
  EXPECT_EQ(probe(-0.5f, -0.5f).g, 0);
}

TEST_F(WorldPassTest, ParticlesAreSoftDotsBlendedOverTheWorldInFrontOfThem) {
  Sun(Vector3::forward());
  // Scaled to 4 x 4 x 1 at z = 2, the box has its front face at z = 1.5, behind the dot at z = 0
  // and wide enough to back all three probes.
  Add(PrimitiveType::Cube, {0, 0, 2}, Color::green())->transform()->SetLocalScale({4, 4, 1});
  GameObject* fx = GameObject::Create("Sparks");
  auto* system = fx->AddComponent<engine::ParticleSystem>();
  // The one particle then comes from Emit(1) below. With no speed, and with start and end values
  // equal, it stays at the origin and looks the same whatever its age.
  system->playOnAwake = false;
  auto* particles = fx->AddComponent<engine::ParticleSystemRenderer>();
  particles->speed = 0.0f;
  particles->startColor = particles->endColor = Color::red();
  particles->startSize = particles->endSize = 1.0f;
  system->Emit(1);
  Draw();
  auto probe = [&](Vector3 p) {
    const Vector3 s = camera->WorldToScreenPoint(p, kWidth, kHeight);
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  };
  // Solid red in the middle of the dot and the green box showing through its soft edge; beyond
  // the dot only the box.
  const Rgb centre = probe({0, 0, 0}), fringe = probe({0.4f, 0, 0}), outside = probe({-0.6f, 0, 0});
  EXPECT_GT(centre.r, 200);
  EXPECT_LT(centre.g, 60);
  EXPECT_GT(fringe.g, 60) << "the box behind shows through the dot's soft edge";
  EXPECT_GT(fringe.r, 20);
  EXPECT_TRUE(outside.g > 240 && outside.r == 0);
  // One call for the box and one for the particles.
  EXPECT_EQ(engine::WorldPass::lastFrame().drawCalls, 2);
  particles->SetEnabled(false);
  Draw();
  EXPECT_LT(probe({0, 0, 0}).r, 10);
}

// Each case checks three things in one frame: how many fragments were shaded, how many pixels were
// covered, and that the picture is still right. See-through layers each add a full picture of 320
// * 180 = 57600 fragments, so three give 172800, or 3 per pixel. Solid layers must cost one
// picture in either order of creation.
TEST_F(WorldPassTest, OverdrawCountsTheFragmentsShadedPerPixelCovered) {
  // Layers of quads facing the camera at distances from it, made in the order given; each one
  // covers the whole picture, or only its left half.
  struct Layer {
    float z;
    Color color;
  };
  struct Case {
    const char* name;
    std::vector<Layer> layers;
    bool leftHalf;
    long long fragments;
    long long pixels;
  };
  constexpr long long kAll = static_cast<long long>(kWidth) * kHeight;
  // Half alpha makes these the see-through layers; the solid cases use the opaque named colours.
  const Color red{1, 0, 0, 0.5f}, green{0, 1, 0, 0.5f}, white{1, 1, 1, 0.5f};
  const std::vector<Case> cases = {
      {"see-through layers are all shaded, however they were made",
       {{1, red}, {2, green}, {3, white}},
       false,
       3 * kAll,
       kAll},
      {"solid layers made far to near: only the nearest is shaded",
       {{3, Color::blue()}, {2, Color::green()}, {1, Color::red()}},
       false,
       kAll,
       kAll},
      {"solid layers made near to far",
       {{1, Color::red()}, {2, Color::green()}},
       false,
       kAll,
       kAll},
      {"one solid layer over half the picture", {{1, Color::red()}}, true, kAll / 2, kAll / 2},
  };
  engine::WorldPass::MeasureOverdraw(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    for (const Layer& layer : c.layers) {
      // A quad 40 wide centred on x = -20 spans -40 to 0, so its right edge falls on the middle of
      // the screen and it covers 160 of the 320 columns.
      engine::MeshRenderer* quad =
          Add(PrimitiveType::Quad, {c.leftHalf ? -20.0f : 0.0f, 0, layer.z}, layer.color);
      // The test has no sun, and the colour checks below need each quad's own colour.
      quad->lit = false;
      quad->transform()->SetLocalScale({40, 40, 1});
      made.push_back(quad->gameObject());
    }
    Draw();
    const engine::Overdraw overdraw = engine::WorldPass::lastOverdraw(true);
    EXPECT_EQ(overdraw.fragments, c.fragments);
    EXPECT_EQ(overdraw.pixelsCovered, c.pixels);
    EXPECT_DOUBLE_EQ(overdraw.perPixel(),
                     static_cast<double>(c.fragments) / static_cast<double>(c.pixels));
    // The picture is the nearest layer's (blended over those behind it, farthest first).
    const Rgb middle = At(kWidth / 4, kHeight / 2);
    // The layers of each case are listed in order of depth, one way or the other, so the nearest
    // is either the first or the last.
    const Color nearest =
        c.layers.front().z < c.layers.back().z ? c.layers.front().color : c.layers.back().color;
    if (nearest.a == 1.0f) {
      EXPECT_EQ(middle.r, static_cast<int>(nearest.r * 255));
      EXPECT_EQ(middle.g, static_cast<int>(nearest.g * 255));
    } else {
      // Blended farthest first over the blue background, the colour goes from (0, 0, 1) to (0.5,
      // 0.5, 1) with white, (0.25, 0.75, 0.5) with green and (0.63, 0.38, 0.25) with red. Red
      // above green above blue therefore shows the order of blending.
      EXPECT_GT(middle.r, middle.g);
      EXPECT_GT(middle.g, middle.b);
    }
    // Layers left active would be shaded in the next case too and spoil its counts.
    for (GameObject* go : made) go->SetActive(false);
  }
  // The switch is set on the class, not on this fixture, so it is put back for whatever runs next.
  engine::WorldPass::MeasureOverdraw(false);
}
