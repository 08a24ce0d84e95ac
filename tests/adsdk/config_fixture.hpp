// Configuration documents built attribute by attribute, and a fixture that starts every test
// from the start-of-process configuration state with the log captured.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "adsdk/utils_orv_sdk.hpp"
#include "engine/class_state.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/platform/application.hpp"
#include "engine/platform/log.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/analytics/app_events.hpp"
#include "sdk/analytics/event_analytics.hpp"
#include "sdk/android/package_manager.hpp"
#include "services/a_game_utils.hpp"

namespace adsdk_test {

struct Attribute {
  std::string name;
  std::string value;
};
using Element = std::vector<Attribute>;

// The promotion link of package letter A to J: ".../icons/com.maker.<letter in lower case>.png".
inline std::string PackageLink(char letter) {
  return std::string("http://cdn.test/icons/com.maker.") + static_cast<char>(letter - 'A' + 'a') +
         ".png";
}

// Every attribute a shipped or global document must carry (identifiers, fallback sources, the
// AdMob fill switch, back-fill, the five cross-promotion links and the four links), each valued
// "v:" + its name unless a link is needed.
inline Element RequiredElement() {
  Element e;
  for (const char* name : {"AdmobBanner",
                           "AdmobInter",
                           "LeadboltAppTrackerID",
                           "HeyZapPublisherKey",
                           "FlurryID",
                           "GoogleAnalyticsID",
                           "UnityAdID",
                           "StartApp",
                           "FBAnalyticID",
                           "FBNativeID",
                           "FBInterestialID",
                           "FBBannerID",
                           "ADmobnative",
                           "FBNativeLoadingID",
                           "FBNativeExitID",
                           "FBNativeFailID",
                           "FBNativePauseID",
                           "FBNativeSuccessID",
                           "DN",
                           "UR",
                           "AUR"}) {
    e.push_back({name, std::string("v:") + name});
  }
  e.push_back({"ADMobFill", "true"});
  e.push_back({"BackFillEnabled", "true"});
  for (char c = 'A'; c <= 'J'; ++c) e.push_back({std::string("Package") + c, PackageLink(c)});
  return e;
}

// What an account document carries: the back-fill switch and the ten package links.
inline Element AccountElement() {
  Element e{{"BackFillEnabled", "true"}};
  for (char c = 'A'; c <= 'J'; ++c) e.push_back({std::string("Package") + c, PackageLink(c)});
  return e;
}

// Adds or replaces attributes.
inline Element With(Element e, std::initializer_list<Attribute> changes) {
  for (const Attribute& change : changes) {
    bool replaced = false;
    for (Attribute& a : e) {
      if (a.name == change.name) {
        a.value = change.value;
        replaced = true;
      }
    }
    if (!replaced) e.push_back(change);
  }
  return e;
}

inline Element Without(Element e, std::initializer_list<std::string> names) {
  for (const std::string& name : names) {
    std::erase_if(e, [&](const Attribute& a) { return a.name == name; });
  }
  return e;
}

inline std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

inline std::string Document(std::initializer_list<Element> elements) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n";
  for (const Element& e : elements) {
    text += "  <IDs";
    for (const Attribute& a : e) text += "\n    " + a.name + "=\"" + Escape(a.value) + "\"";
    text += " />\n";
  }
  return text + "</Config>\n";
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAllClassState();
    engine::PlayerPrefs::DeleteAll();
    OrvAdSdk::KestrovaAds::SeedRandom(7);
    engine::Debug::SetConsole(false);
    engine::Debug::AddSink(log);
  }
  void TearDown() override {
    engine::ResetAllClassState();
    engine::Debug::RemoveSink(log);
    engine::Debug::SetConsole(true);
  }

  // Applies a document at a stage, as the shipped document is applied.
  static void ApplyAt(XML stage, const std::string& text) {
    OrvAdSdk::KestrovaAds::state.xmltype = stage;
    OrvAdSdk::KestrovaAds::temp_parsingxml(text);
  }

  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
};

}  // namespace adsdk_test
