// MiniADdIcon_script: the small house-ad icon on menu and game screens. It shows the icon of one
// of the maker's other games (downloaded once into the data folder, then read from there), opens
// that game's store page when tapped, and every few seconds slides away to make room for the
// next game's icon, loaded into its child. Its cross hides it for 11 seconds. With house ads off
// or nothing to promote it switches itself off.
#pragma once

#include <memory>
#include <string>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"
#include "engine/images/texture.hpp"
#include "engine/math/math.hpp"

class MiniADdIcon_script : public engine::Behaviour {
 public:
  static constexpr int kMaxSearchDraws = 12;  // the 13th draw is taken even if it repeats
  static constexpr float kCrossSeconds = 11.0f;
  static constexpr float kRetrySeconds = 2.0f;  // between failed fetches of the next icon

  bool switchadicon = false;
  engine::Ref<engine::GameObject> child;
  std::string tempurl;
  std::string url;
  std::string tempaddpackage;
  std::string miniicon_url;
  bool checkurl = false;
  bool checkshowadd = true;
  std::string switchurl;
  std::string switchtempaddpackage;
  std::shared_ptr<engine::Sprite> tempaddsprite;
  std::shared_ptr<engine::Sprite> switchtempaddsprite;
  bool isNicon = false;
  bool isTransicon = false;
  bool checktransition = false;
  engine::Vector3 startMarker;
  engine::Vector3 endMarker;
  double startTime = 0.0;
  float journeyLength = 0.f;
  float speed = 200.f;
  int recursivecalls = 0;

  void Awake() override;
  void OnEnable() override;
  void OnGUI() override;

  void OnMiniaddicon();
  void OnCrossbtn();
  void OnthisObject();

  void ManageswitchController();
  void switchicontransitionmanager();

 private:
  // Draws a candidate icon link; empty when there is none.
  std::string DrawCandidate() const;
  void Rearrange();
  [[nodiscard]] bool HasDrawTarget() const;
  // Shows or hides the icon's image and its cross together.
  void ShowIcon(bool shown);

  engine::Routine ShowRoutine();
  engine::Routine CacheOnlyRoutine();
  engine::Routine NextIconRoutine();
  engine::Routine AfterRealSeconds(float seconds, void (MiniADdIcon_script::*step)());

  bool created_ = false;
};
