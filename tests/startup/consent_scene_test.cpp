/*
 * Plays the consent dialog and a small menu scene through the scene manager. The ConsentAd setting
 * decides whether the dialog stays or the app moves on to the splash at index 1, while class-wide
 * startup state remembers what this process has already done and read. Tests load a scene by its
 * index, step a few frames so that pictures and text arrive, press buttons or call handlers, and
 * then look at objects, settings, journal and log. Relaunch imitates a new process by clearing the
 * class-wide state but not the settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"
#include "engine/io/player_prefs.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "startup/ads_consent_first_controller.hpp"
#include "startup/class_state.hpp"
#include "startup/initialize_panels.hpp"
#include "startup/privacy_policy_ui_text.hpp"
#include "startup_fixture.hpp"

namespace {

using engine::GameObject;
using engine::PlayerPrefs;
using engine::SceneManager;
using startuptest::kSources;
using startuptest::ReadFile;

class ConsentScene : public startuptest::StartupTest {
 protected:
  void SetUp() override {
    // Goes first, because the lines below write into the scratch folder that the base fixture
    // provides.
    StartupTest::SetUp();
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // scene is loaded from them.
    std::ofstream(scratch / "empty.json") << R"({"objects": []})";
    std::ofstream(scratch / "menu.json") << R"({"objects": [
      {"name": "Panels", "components": [{"type": "InitializePanels", "fields": {
        "PrivacyPanel": "Privacy", "WithdrawPanel": "Withdraw"}}]},
      {"name": "Privacy", "active": false, "components": [{"type": "Image"}]},
      {"name": "Withdraw", "active": false, "components": [{"type": "Image"}]},
      {"name": "Consent", "components": [{"type": "AdsConsentFirstController"},
        {"type": "Privacy_PolicyUIText", "fields": {"privacyUI": ["Label"]}}]},
      {"name": "Label", "components": [{"type": "Text", "fields": {"text": "scene text"}}]}]})";
    const std::string empty = (scratch / "empty.json").string();
    // The indices matter: the tests load 0 and 4 by number and compare the active scene with 0 and
    // 1. The three scenes in between only need to exist, so they share one empty file.
    SceneManager::SetBuildList(engine::BuildList::FromEntries({
        {0, "Consent", (kSources / "scenes" / "consent.json").string()},
        {1, "Splash", empty},
        {2, "GifAd", empty},
        {3, "PictureAd", empty},
        {4, "Main Menu", (scratch / "menu.json").string()},
    }));
  }

  // A new process on the same data folder: class-wide state starts afresh, settings stay.
  static void Relaunch() {
    startup::ResetClassState();
    SceneManager::LoadNow(0);
  }

  static void Press(const char* path) {
    // Find passes over inactive objects, so pressing a button on a hidden panel fails here. A
    // failed assert leaves only this helper; the calling test goes on.
    auto* object = GameObject::Find(path);
    ASSERT_NE(object, nullptr) << path;
    ASSERT_TRUE(object->GetComponent<engine::Button>()->Click()) << path;
  }

  static int ActiveScene() { return SceneManager::GetActiveScene().buildIndex(); }
};

TEST_F(ConsentScene, FirstLaunchShowsTheDialogAndOkMovesToTheSplash) {
  SceneManager::LoadNow(0);
  // The pictures and the policy text are loaded over some frames, so the checks wait for them.
  Frames(3);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(PlayerPrefs::GetString("GameId"), "Robocity");

  auto* unticked = GameObject::Find("Canvas/ConsentUntick");
  ASSERT_NE(unticked, nullptr);
  EXPECT_TRUE(unticked->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(GameObject::Find("Canvas/ConsentTick"), nullptr);  // loaded, still hidden
  EXPECT_EQ(GameObject::Find("Canvas/PrivacyBox/PrivacyText")->GetComponent<engine::Text>()->text,
            ReadFile(kSources / "shipped" / "UserContent.txt"));

  // The two pictures take turns: each press hides one and shows the other. The presses end on the
  // ticked one, because the OK button sits beneath it.
  Press("Canvas/ConsentUntick/TickButton");
  auto* ticked = GameObject::Find("Canvas/ConsentTick");
  ASSERT_NE(ticked, nullptr);
  EXPECT_TRUE(ticked->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(GameObject::Find("Canvas/ConsentUntick"), nullptr);
  Press("Canvas/ConsentTick/UntickButton");
  Press("Canvas/ConsentUntick/TickButton");

  // Ticking alone stores nothing; the consent is written when OK is pressed.
  EXPECT_FALSE(PlayerPrefs::HasKey("ConsentAd"));
  Press("Canvas/ConsentTick/OkButton");
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd"), 1);
  // The scene change takes effect during the next frame.
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ConsentScene, StoredConsentSkipsTheDialogOncePerProcess) {
  // Stored before the relaunch, because the consent scene reads it when it starts.
  PlayerPrefs::SetInt("ConsentAd", 1);
  Relaunch();
  Frames(1);
  EXPECT_EQ(ActiveScene(), 1);

  // A later consent scene in the same process only loads its pictures.
  SceneManager::LoadNow(0);
  Frames(3);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_EQ(GameObject::Find("Canvas/ConsentUntick"), nullptr);  // consent given: stays hidden
  // This is the text from the scene file itself, since the policy is not read on this visit.
  EXPECT_EQ(GameObject::Find("Canvas/PrivacyBox/PrivacyText")->GetComponent<engine::Text>()->text,
            "Loading the privacy policy...");
}

TEST_F(ConsentScene, WithdrawOnTheMenuBringsTheDialogBackNextLaunch) {
  PlayerPrefs::SetInt("ConsentAd", 1);
  Relaunch();
  Frames(1);
  // Loaded without another relaunch, so the menu runs in the same process that skipped the dialog.
  SceneManager::LoadNow(4);
  Frames(3);

  // The menu's panels carry their pictures; only the privacy panel is shown.
  auto* privacy = GameObject::Find("Privacy");
  ASSERT_NE(privacy, nullptr);
  EXPECT_TRUE(privacy->GetComponent<engine::Image>()->sprite);
  EXPECT_EQ(GameObject::Find("Withdraw"), nullptr);
  // The withdraw panel is hidden and cannot be found by name, so the log has to show that its
  // picture was handled.
  EXPECT_TRUE(log->ContainsPart("RobocityWithDrawpanel.jpg"));
  // The policy has replaced the "scene text" given in menu.json, although the consent dialog was
  // skipped in this process.
  EXPECT_EQ(GameObject::Find("Label")->GetComponent<engine::Text>()->text,
            ReadFile(kSources / "shipped" / "UserContent.txt"));

  auto* consent = GameObject::Find("Consent")->GetComponent<AdsConsentFirstController>();
  consent->On_withdraw();
  // Withdrawing stores 0 and does not delete the key; the default of -1 would show a missing one.
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd", -1), 0);
  consent->On_consentokMainbutton();
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentAd"), 1);
  consent->On_withdraw();
  // Each click is reported in order, the repeated withdrawal included.
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            (std::vector<std::string>{"Main Menu Consent UnCheck", "Main Menu Consent Check",
                                      "Main Menu Consent UnCheck"}));

  // The last click left 0 stored, so a new process has to show the dialog again.
  Relaunch();
  Frames(3);
  EXPECT_EQ(ActiveScene(), 0);
  EXPECT_NE(GameObject::Find("Canvas/ConsentUntick"), nullptr);
}

TEST_F(ConsentScene, LaterPrivacyLabelsReuseTheTextReadOnce) {
  SceneManager::LoadNow(0);
  Frames(3);
  // The file is gone now; the menu's labels still get the text read by the consent scene.
  UseShippedFolder(scratch, "Robocity");
  // Class state is deliberately not reset here: the text kept from the first scene is the only
  // source left for the label.
  SceneManager::LoadNow(4);
  Frames(3);
  EXPECT_EQ(GameObject::Find("Label")->GetComponent<engine::Text>()->text,
            ReadFile(kSources / "shipped" / "UserContent.txt"));
}

TEST_F(ConsentScene, BannerControlsWithoutTheAdManagerReportAdsNotInitialized) {
  // No scene is loaded, so no ad manager exists, and each of the two calls below ends in one
  // logged error.
  auto* host = GameObject::Create("Privacy")->AddComponent<Privacy_PolicyUIText>();
  host->PrivacyEnd();
  host->OnPrivacyClick();
  EXPECT_TRUE(log->Contains("PrivacyEnd"));
  EXPECT_TRUE(log->Contains("cliked"));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads Not Initialized", "Ads Not Initialized"}));
}

TEST_F(ConsentScene, UnreadablePrivacyTextKeepsTheLabelsAsTheSceneHasThem) {
  UseShippedFolder(scratch, "Robocity");
  // The folder gets the unticked picture and a text that cannot be decoded, while the ticked
  // picture is left out, so a good, a broken and a missing file meet in one run.
  std::filesystem::copy_file(startuptest::kShipped / "RobocityConsentS1.jpg",
                             scratch / "RobocityConsentS1.jpg");
  std::ofstream(scratch / "RobocityUserContent.txt") << "not encrypted at all";
  SceneManager::LoadNow(0);
  Frames(3);
  EXPECT_EQ(GameObject::Find("Canvas/PrivacyBox/PrivacyText")->GetComponent<engine::Text>()->text,
            "Loading the privacy policy...");
  // The shared text stays empty after the failure, so no half-read policy is kept for later
  // labels.
  EXPECT_EQ(Privacy_PolicyUIText::state.result, "");
  EXPECT_EQ(Errors().size(), 1u);  // the start step ends with the codec's error
  // The dialog itself still works: the picture that is there is shown.
  EXPECT_NE(GameObject::Find("Canvas/ConsentUntick"), nullptr);
  // The missing picture is logged below error level, which is why the error count above stays at
  // one.
  EXPECT_TRUE(log->ContainsPart("filenotfound"));  // the ticked picture is missing
}

}  // namespace
