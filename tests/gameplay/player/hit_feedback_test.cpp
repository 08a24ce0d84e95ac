// What the player sees of a fight, in the game scene as built: the gun in the robot's hand while
// it is out; a health bar over a hurt opponent, over it on the screen, gone at full health, once
// dead, behind the camera, under a banner or over a native ad; and the hit marker with a short
// flash of what the player's blow hurt, not for blows of others.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/time.hpp"
#include "engine/data/templates.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/navigation/nav_mesh_scenes.hpp"
#include "engine/platform/application.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_renderer.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/reserved_area.hpp"
#include "gameplay/opponents/health_bars.hpp"
#include "gameplay/opponents/police_man_ai.hpp"
#include "gameplay/player/hit_feedback.hpp"
#include "gameplay/player/transformation.hpp"
#include "kits/weapons/weapon_launcher.hpp"
#include "tests/gameplay/city_run.hpp"
#include "tests/gameplay/gameplay_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class HitsOnScreen : public gameplaytest::GameplayTest {
 protected:
  void SetUp() override {
    GameplayTest::SetUp();
    engine::NavMeshScenes::Enable();
    engine::PlayerPrefs::SetInt("FreeMode", 1);  // no clock, and the spawners wait a minute
    Load("Gameplay");
    RealSeconds(0.6);
    citytest::KeepPlaying();
    robot = citytest::StandInPlayer();
    ASSERT_NE(robot, nullptr);
    bars = engine::Object::FindObjectOfType<gameplay::HealthBars>();
    hits = engine::Object::FindObjectOfType<gameplay::HitFeedback>();
    ASSERT_NE(bars, nullptr);
    ASSERT_NE(hits, nullptr);
    Frames(1);
  }
  [[nodiscard]] static const engine::Camera& Eye() { return *engine::Camera::main(); }
  [[nodiscard]] static engine::PixelSize Screen() {
    return {engine::Screen::width, engine::Screen::height};
  }
  // A policeman standing still `metres` in front of the camera, on the robot's ground.
  GameObject* PolicemanAhead(float metres) {
    const engine::Transform& eye = *Eye().transform();
    Vector3 at = eye.position() + eye.forward() * metres;
    at.y = robot->transform()->position().y;
    GameObject* man = engine::Object::Instantiate(engine::Templates::Prototype("PoliceMan"), at,
                                                  engine::Quaternion::identity());
    man->SetActive(true);
    man->GetComponent<gameplay::PoliceManAI>()->SetEnabled(false);
    Frames(1);
    return man;
  }
  [[nodiscard]] gameplay::DamageManager& Health(GameObject* object) const {
    return *object->GetComponent<gameplay::DamageManager>();
  }
  // The bar drawn over `object` this frame, or null.
  [[nodiscard]] GameObject* BarOver(const GameObject* object) const {
    for (const auto& shown : bars->shown()) {
      if (shown.over && shown.over->gameObject() == object) return shown.bar.Get();
    }
    return nullptr;
  }

  GameObject* robot = nullptr;
  gameplay::HealthBars* bars = nullptr;
  gameplay::HitFeedback* hits = nullptr;
};

TEST_F(HitsOnScreen, TheGunIsInTheRobotsHandWhileItIsOutAndGoneWhenPutAway) {
  GameObject* gun = nullptr;
  for (auto* launcher : robot->GetComponentsInChildren<kits::WeaponLauncher>(true)) {
    if (launcher->gameObject()->name() == "Gun") gun = launcher->gameObject();
  }
  ASSERT_NE(gun, nullptr);
  ASSERT_EQ(gun->transform()->parent()->gameObject()->name(), "RightHand");
  const auto drawn = [&] {
    int live = 0;
    for (auto* part : gun->GetComponentsInChildren<engine::MeshRenderer>(true)) {
      const auto& all = engine::MeshRenderer::Live();
      live += std::find(all.begin(), all.end(), part) != all.end() ? 1 : 0;
    }
    return live;
  };
  EXPECT_EQ(drawn(), 0);
  ASSERT_TRUE(Click("Canvas/Controls/Gunbtn/GunBtn"));
  RunFor(0.5);
  EXPECT_GE(drawn(), 3);
  // Held in the right hand (its nearest part at the hand, none further than a long gun reaches),
  // and in the picture: in front of the camera, inside the screen.
  const Vector3 hand = gun->transform()->parent()->position();
  float nearest = 1e9f;
  for (auto* part : gun->GetComponentsInChildren<engine::MeshRenderer>()) {
    const Vector3 at = part->transform()->position();
    nearest = std::min(nearest, (at - hand).magnitude());
    EXPECT_LT((at - hand).magnitude(), 2.0f) << part->gameObject()->name();
    const Vector3 seen = Eye().WorldToScreenPoint(at, Screen().width, Screen().height);
    EXPECT_GT(seen.z, Eye().nearClipPlane) << part->gameObject()->name();
    EXPECT_TRUE(seen.x > 0 && seen.x < Screen().width && seen.y > 0 && seen.y < Screen().height)
        << part->gameObject()->name() << " at " << seen.x << ", " << seen.y;
  }
  EXPECT_LT(nearest, 0.6f);
  ASSERT_TRUE(Click("Canvas/Controls/Gunbtn/FistsBtn"));
  RunFor(0.5);
  EXPECT_EQ(drawn(), 0);
}

TEST_F(HitsOnScreen, AHurtOpponentCarriesABarOverItWhileItIsAliveAndInView) {
  GameObject* man = PolicemanAhead(12);
  auto& health = Health(man);
  EXPECT_EQ(BarOver(man), nullptr) << "a bar at full health";

  health.ApplyDamageFrom(health.HP / 4, robot);
  Frames(1);
  GameObject* bar = BarOver(man);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->activeInHierarchy());
  const auto* fill = bar->transform()->Find("Fill")->gameObject()->GetComponent<engine::Image>();
  EXPECT_NEAR(fill->fillAmount, static_cast<float>(health.hp) / health.HP, 1e-4);
  // Over him: centred on him across, above the top of his head.
  const auto placed = engine::CanvasRenderer::Locate(*bar, Screen());
  ASSERT_TRUE(placed);
  const Vector3 head =
      Eye().WorldToScreenPoint(gameplay::TopOfDrawn(*man), Screen().width, Screen().height);
  EXPECT_NEAR(placed->rect.x + placed->rect.width / 2, head.x, 2.0f);
  EXPECT_GT(placed->rect.y, head.y);
  EXPECT_LT(placed->rect.y, head.y + 60.0f);

  // Where he cannot be seen or the bar would cover an ad, no bar.
  struct Row {
    const char* where;
    std::function<void()> make;
    std::function<void()> undo;
  };
  GameObject* ads = nullptr;
  const Vector3 front = man->transform()->position();
  const engine::Transform& eye = *Eye().transform();
  const Row rows[] = {
      {"behind the camera",
       [&] {
         Vector3 back = eye.position() - eye.forward() * 12.0f;
         back.y = front.y;
         man->transform()->SetPosition(back);
       },
       [&] { man->transform()->SetPosition(front); }},
      {"under a banner over the upper part of the screen",
       [&] {
         ads = GameObject::Create("Banner");
         ads->AddComponent<engine::Canvas>()->safeArea = false;
         GameObject* strip = GameObject::Create("Strip");
         strip->transform()->SetParent(ads->transform());
         auto* r = strip->AddComponent<engine::RectTransform>();
         r->anchorMin = {0, 0.45f};
         r->anchorMax = {1, 1};
         r->sizeDelta = {0, 0};
         strip->AddComponent<engine::ReservedArea>()->strip = true;
         engine::SafeArea::Invalidate();
       },
       [&] { engine::Object::Destroy(ads); }},
      {"over a native ad's box",
       [&] {
         ads = GameObject::Create("NativeAd");
         ads->transform()->SetParent(GameObject::Find("Canvas")->transform());
         auto* r = ads->AddComponent<engine::RectTransform>();
         r->anchorMin = {0.3f, 0.3f};
         r->anchorMax = {0.7f, 0.9f};
         r->sizeDelta = {0, 0};
         ads->AddComponent<engine::ReservedArea>();
       },
       [&] { engine::Object::Destroy(ads); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.where);
    row.make();
    Frames(2);
    EXPECT_EQ(BarOver(man), nullptr);
    EXPECT_FALSE(bar->activeSelf());
    row.undo();
    Frames(2);
    EXPECT_NE(BarOver(man), nullptr) << "not back once it is in plain view";
  }

  health.ApplyDamageFrom(health.HP, robot);
  Frames(1);
  EXPECT_EQ(BarOver(man), nullptr) << "a bar over a dead policeman";
  EXPECT_FALSE(bar->activeSelf());
}

TEST_F(HitsOnScreen, ThePlayersHitShowsTheMarkerAndFlashesWhatItHurtOthersHitsDoNot) {
  GameObject* man = PolicemanAhead(12);
  // Off to one side, where the marker over him is not the middle of the screen.
  man->transform()->SetPosition(man->transform()->position() + Eye().transform()->right() * 3.0f);
  auto& health = Health(man);
  GameObject* marker = hits->marker.Get();
  ASSERT_NE(marker, nullptr);
  std::vector<engine::MeshRenderer*> parts = man->GetComponentsInChildren<engine::MeshRenderer>();
  ASSERT_FALSE(parts.empty());
  std::vector<engine::Color> paint;
  std::vector<bool> lit;
  for (auto* part : parts) {
    paint.push_back(part->color);
    lit.push_back(part->lit);
  }
  const auto tinted = [&] {
    int n = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
      n += parts[i]->color == paint[i] && parts[i]->lit == lit[i] ? 0 : 1;
    return n;
  };

  // Another's shot (a policeman's, or a blow from nowhere) hurts him without telling the player.
  health.ApplyDamageFrom(5, man);
  health.ApplyDamage(5);
  Frames(1);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(tinted(), 0);

  health.ApplyDamageFrom(10, robot);
  Frames(1);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(tinted(), static_cast<int>(parts.size()));
  // With the gun away (a kick, a throw, fire) the marker shows over what was struck.
  const auto placed = engine::CanvasRenderer::Locate(*marker, Screen());
  ASSERT_TRUE(placed);
  const Vector3 struck =
      Eye().WorldToScreenPoint(man->transform()->position(), Screen().width, Screen().height);
  EXPECT_NEAR(placed->rect.x + placed->rect.width / 2, struck.x, 2.0f);
  EXPECT_NEAR(placed->rect.y + placed->rect.height / 2, struck.y, 2.0f);
  EXPECT_EQ(marker->GetComponentsInChildren<engine::Image>().front()->color, hits->hitColor);
  // A part given its own colour meanwhile keeps it; the rest go back after the flash.
  parts.front()->color = paint.front() = {0.1f, 0.7f, 0.2f, 1.0f};
  RunFor(hits->flashFor + 0.05);
  EXPECT_EQ(tinted(), 0);
  EXPECT_TRUE(marker->activeSelf()) << "the marker outlasts the flash";
  RunFor(hits->showFor);
  EXPECT_FALSE(marker->activeSelf());

  // The blow that wins the game freezes it (the result dialog): the marker and flash still end.
  health.ApplyDamageFrom(health.HP, robot);
  Frames(1);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(marker->GetComponentsInChildren<engine::Image>().front()->color, hits->killColor);
  engine::Time::SetTimeScale(0.0f);
  RealSeconds(hits->showFor + 0.05);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(hits->flashing(), 0u);
}

}  // namespace
