/*
 * Shows a small promotion icon and, when switching is on, keeps replacing it with another game's
 * icon by sliding it aside. OnGUI drives this in steps: one call picks a link, a later one commits
 * it and starts the fetch, and further calls move the slide. Meanwhile ManageswitchController
 * draws the next game and NextIconRoutine loads its icon into the child object. The slide starts
 * when that icon is ready and the display time is over, in whichever order these happen. Rearrange
 * then makes the next game the current one and begins the search again.
 */
#include "houseads/mini_add_icon_script.hpp"

#include <algorithm>

#include "adsdk/kestrova_ads.hpp"
#include "adsdk/reader_random.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/time.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "houseads/house_ad_cache.hpp"
#include "houseads/picture_fetch.hpp"

using OrvAdSdk::KestrovaAds;

ROBOCITY_REGISTER(MiniADdIcon_script, t) {
  t.Field("switchadicon", &MiniADdIcon_script::switchadicon);
  t.Field("speed", &MiniADdIcon_script::speed);
  t.Method("OnMiniaddicon", &MiniADdIcon_script::OnMiniaddicon);
  t.Method("OnCrossbtn", &MiniADdIcon_script::OnCrossbtn);
  t.Method("OnthisObject", &MiniADdIcon_script::OnthisObject);
}

namespace {

bool IsAndroid() {
  return engine::Application::platform() == engine::RuntimePlatform::Android;
}

std::string PackageOf(const std::string& link) {
  return KestrovaAds::GetProductName(link).value_or("");
}

// House ads are on and, on Android, something is left to promote.
bool HouseAdsOn() {
  // An empty link list turns the ads off on Android alone, since other platforms draw from a
  // different source.
  return KestrovaAds::state.isBackFilledEnabled &&
         (!IsAndroid() || !KestrovaAds::state.arlist.empty());
}

}  // namespace

void MiniADdIcon_script::ShowIcon(bool shown) {
  if (auto* image = GetComponent<engine::Image>()) image->SetEnabled(shown);
  // The cross closes a shown icon: with no icon it would be a button over nothing.
  if (engine::Transform* cross = transform()->Find("Cross")) cross->gameObject()->SetActive(shown);
}

bool MiniADdIcon_script::HasDrawTarget() const {
  return GetComponent<engine::Image>() != nullptr ||
         gameObject()->GetComponent("MeshFilter") != nullptr ||
         gameObject()->GetComponent("SpriteRenderer") != nullptr;
}

void MiniADdIcon_script::Awake() {
  checktransition = false;
  recursivecalls = 0;
  if (transform()->childCount() > 0) {
    child = transform()->GetChild(0)->gameObject();
    startMarker = transform()->localPosition();
    const auto* rect = GetComponent<engine::RectTransform>();
    const float width = rect != nullptr ? rect->sizeDelta.x : 0.f;
    // The slide ends at local x = -width, not at a distance of one width from the start. With
    // width 100 and a start at x = 20 it runs from 20 to -100, a journey of 120.
    endMarker = engine::Vector3(-width, startMarker.y, startMarker.z);
  } else {
    // The next icon is prepared in the first child, so without a child there is nothing to switch
    // to.
    switchadicon = false;
  }
  checkurl = false;
  checkshowadd = true;
  url.clear();
  miniicon_url.clear();
  tempaddpackage.clear();
  switchtempaddpackage.clear();
  ShowIcon(false);
  // With nothing to draw on, OnGUI takes the route that fills the cache without showing an icon.
  if (!HasDrawTarget()) checkshowadd = false;
  created_ = true;
  if (!HouseAdsOn()) gameObject()->SetActive(false);
}

void MiniADdIcon_script::OnEnable() {
  // Ignores an enable that comes before Awake has set the fields up.
  if (!created_) return;
  if (!HouseAdsOn()) {
    gameObject()->SetActive(false);
    return;
  }
  if (!checkurl) return;
  // A next icon that was ready when the object went inactive slides in from the start, with a
  // fresh start time.
  if (isNicon) {
    switchicontransitionmanager();
    return;
  }
  ShowIcon(false);
  // The pick step needs both checkurl false and tempurl empty, so both are reset to make OnGUI
  // choose a new game.
  checkurl = false;
  tempurl.clear();
}

std::string MiniADdIcon_script::DrawCandidate() const {
  if (IsAndroid()) {
    const auto& list = KestrovaAds::state.arlist;
    // Checked before the draw, which needs at least one entry to choose from. A link listed twice
    // has two places in the draw.
    if (list.empty()) return "";
    return list[static_cast<std::size_t>(
        OrvAdSdk::ReaderRandom::Below(static_cast<int>(list.size())))];
  }
  return KestrovaAds::getaddsurlpackage().value_or("");
}

void MiniADdIcon_script::OnGUI() {
  if (!checkurl && tempurl.empty()) {
    // Pick.
    if (IsAndroid()) {
      engine::Debug::Log("Count-" + std::to_string(KestrovaAds::state.arlist.size()));
      if (KestrovaAds::state.arlist.empty()) return;
    }
    tempurl = DrawCandidate();
    // The search waits 2 s, which leaves time for the commit step to set tempaddpackage, the
    // package it must differ from. The first slide is due after 4 s.
    if (switchadicon && KestrovaAds::state.isBackFilledEnabled) {
      StartCoroutine(AfterRealSeconds(2.f, &MiniADdIcon_script::ManageswitchController),
                     "ManageswitchController");
      StartCoroutine(AfterRealSeconds(4.f, &MiniADdIcon_script::switchicontransitionmanager),
                     "switchicontransitionmanager");
    }
  } else if (!checkurl && !tempurl.empty()) {
    // Commit.
    url = tempurl;
    tempaddpackage = PackageOf(url);
    checkurl = true;
    miniicon_url = houseads::StoreLink(tempaddpackage);
    if (checkshowadd && KestrovaAds::state.isBackFilledEnabled) {
      StartCoroutine(ShowRoutine(), "ShowRoutine");
    } else if (KestrovaAds::state.isBackFilledEnabled) {
      engine::Debug::Log("this run2");
      StartCoroutine(CacheOnlyRoutine(), "CacheOnlyRoutine");
    } else {
      engine::Debug::Log("this run");
      gameObject()->SetActive(false);
      return;
    }
  }
  if (checktransition) {
    // Slide.
    const double elapsed = engine::Time::realtimeSinceStartup() - startTime;
    // Progress is distance covered over the whole journey: at speed 60 over 120 units, 1 s gives
    // 0.5 and the end is passed after 2 s. A journey of zero length gets 2, which finishes at once
    // instead of dividing by zero.
    const float t = journeyLength > 0.f ? static_cast<float>(elapsed) * speed / journeyLength : 2.f;
    transform()->SetLocalPosition(engine::Vector3::Lerp(startMarker, endMarker, t));
    if (t > 1.f) {
      checktransition = false;
      // The icon jumps back to its start and takes over the child's sprite in the same call, so
      // the picture that the slide uncovered stays in view. Rearrange follows once the sprite has
      // been copied.
      transform()->SetLocalPosition(startMarker);
      auto* own = GetComponent<engine::Image>();
      engine::GameObject* next = child.Get();
      auto* childImage = next != nullptr ? next->GetComponent<engine::Image>() : nullptr;
      if (own != nullptr && childImage != nullptr) own->sprite = childImage->sprite;
      Rearrange();
    }
  }
}

engine::Routine MiniADdIcon_script::AfterRealSeconds(float seconds,
                                                     void (MiniADdIcon_script::*step)()) {
  co_await engine::WaitForSecondsRealtime{seconds};
  (this->*step)();
}

engine::Routine MiniADdIcon_script::ShowRoutine() {
  houseads::Picture icon;
  co_await houseads::FetchPicture(url, houseads::CacheFile(tempaddpackage, ".png"), icon);
  if (!icon.texture) {
    engine::Debug::Log("this run");
    gameObject()->SetActive(false);
    co_return;
  }
  if (auto* image = GetComponent<engine::Image>()) {
    tempaddsprite = houseads::WholeSprite(icon.texture);
    image->sprite = tempaddsprite;
  }
  ShowIcon(true);
}

engine::Routine MiniADdIcon_script::CacheOnlyRoutine() {
  const auto file = houseads::CacheFile(tempaddpackage, ".png");
  // Nothing to do when the package gives no valid file name or a usable picture is already cached.
  if (!file || houseads::UsableCachedPicture(*file)) co_return;
  houseads::Picture icon;
  co_await houseads::DownloadPicture(url, file, icon);
  if (!icon.texture) engine::Debug::Log("Internet not connected-- couldnot find icon");
}

void MiniADdIcon_script::ManageswitchController() {
  while (!isNicon && switchadicon) {
    const std::string candidate = DrawCandidate();
    switchurl = candidate;
    ++recursivecalls;
    // Accepts a game other than the current one, or whatever comes up on draw kMaxSearchDraws + 1.
    // Without that limit a list holding a single game would keep this loop running forever.
    if (PackageOf(candidate) != tempaddpackage || recursivecalls > kMaxSearchDraws) {
      recursivecalls = 0;
      switchtempaddpackage = PackageOf(candidate);
      StartCoroutine(NextIconRoutine(), "NextIconRoutine");
      return;
    }
  }
}

engine::Routine MiniADdIcon_script::NextIconRoutine() {
  houseads::Picture icon;
  co_await houseads::FetchPicture(switchurl, houseads::CacheFile(switchtempaddpackage, ".png"),
                                  icon);
  if (!icon.texture) {
    // Another next game is drawn; the shown icon stays. Without a network every try fails, so
    // the next one waits a little instead of hammering the network every frame.
    co_await engine::WaitForSecondsRealtime{kRetrySeconds};
    ManageswitchController();
    co_return;
  }
  if (engine::GameObject* next = child.Get()) {
    if (auto* image = next->GetComponent<engine::Image>()) {
      switchtempaddsprite = houseads::WholeSprite(icon.texture);
      image->sprite = switchtempaddsprite;
    }
  }
  isNicon = true;
  // The display time ran out while the icon was still loading, so the slide that was held back
  // starts now.
  if (isTransicon) switchicontransitionmanager();
}

void MiniADdIcon_script::switchicontransitionmanager() {
  if (!switchadicon) return;
  // isNicon means the next icon is loaded, isTransicon that a slide is due but waiting for it.
  // Whichever comes second starts the slide.
  if (isNicon) {
    checktransition = true;
    startTime = engine::Time::realtimeSinceStartup();
    isTransicon = false;
    journeyLength = engine::Vector3::Distance(startMarker, endMarker);
  } else {
    isTransicon = true;
  }
}

void MiniADdIcon_script::Rearrange() {
  tempaddpackage = switchtempaddpackage;
  miniicon_url = houseads::StoreLink(tempaddpackage);
  // Must be cleared before ManageswitchController below, whose loop does not run while a next icon
  // is marked ready.
  isNicon = false;
  if (KestrovaAds::state.isBackFilledEnabled) {
    int n = 0;
    if (IsAndroid()) {
      for (const std::string& entry : KestrovaAds::state.arlist) {
        // Each matching entry adds 2 s of display time, so a game listed three times stays for at
        // least 6 s. The match is on part of the text: com.example.game also counts
        // com.example.game2.
        if (entry.find(switchtempaddpackage) != std::string::npos) ++n;
      }
    } else {
      for (const auto& entry : KestrovaAds::state.arrpackages) {
        if (entry && entry->find(switchtempaddpackage) != std::string::npos) ++n;
      }
    }
    StartCoroutine(AfterRealSeconds(2.f * static_cast<float>(n),
                                    &MiniADdIcon_script::switchicontransitionmanager),
                   "switchicontransitionmanager");
  }
  ManageswitchController();
}

void MiniADdIcon_script::OnMiniaddicon() {
  engine::Application::OpenURL(miniicon_url);
}

void MiniADdIcon_script::OnCrossbtn() {
  // A tap on an already inactive icon must not schedule another return.
  if (!gameObject()->activeInHierarchy()) return;
  gameObject()->SetActive(false);
  Invoke("OnthisObject", kCrossSeconds);
}

void MiniADdIcon_script::OnthisObject() {
  // Activating the object leads to OnEnable, which hides it again if house ads have been turned
  // off in the meantime.
  gameObject()->SetActive(true);
}
