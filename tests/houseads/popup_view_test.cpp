/*
 * Opens the native-style game dialog, answers it as the plug-in would, and follows what comes
 * after: the store link, the game's time scale and the home ad. Answers arrive as text sent to the
 * dialog object, where "0" is OK and "1" is Cancel; the box's own buttons lead to the same
 * handling. The local and remote games have different names and links, so a mix-up between them is
 * visible. The dialog disappears a frame after its answer, so tests step one before they look
 * again.
 */
#include <gtest/gtest.h>

#include "adsdk/ad_ids.hpp"
#include "adsdk/kestrova_ads.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/input/modal.hpp"
#include "engine/platform/application.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "houseads/full_inster_image_controller.hpp"
#include "houseads/full_inster_image_saver.hpp"
#include "houseads/popup_view.hpp"
#include "sdk/analytics/analytics_journal.hpp"
#include "sdk/android/android_dialog.hpp"
#include "tests/houseads/houseads_fixture.hpp"

namespace houseadstest {
namespace {

using OrvAdSdk::AdIDs;
using OrvAdSdk::KestrovaAds;
using sdk::android::AndroidNative;

// A picture saver whose first picture is ready (no downloads of its own).
class ReadySaver : public FuLLInster_ImageSaver {
 public:
  // Overrides the base `Start` without calling it, so the saver's own start-up work does not run
  // and the picture counts as ready from the first frame.
  void Start() override { is_firstAvailable = true; }
};

class PopupViewTest : public HouseAdsTest {
 protected:
  void SetUp() override {
    HouseAdsTest::SetUp();
    AdIDs::state.NativeTitle = "Try this";
    AdIDs::state.NativeBodyText = "Play";
    AdIDs::state.NativeGameName = "Robo Race";
    AdIDs::state.NativeURL = "com.example.race";
    AdIDs::state.LocalNativeGameName = "Robo Farm";
    AdIDs::state.LocalNativeURL = "com.example.farm";
    popup = engine::GameObject::Create("PopupView")->AddComponent<PopupView>();
    Frames(1);
  }
  // The dialog is looked up by name and must be open. If it isn't, the assertion leaves only this
  // helper: the calling test is marked failed but carries on.
  static void Answer(const std::string& button) {
    engine::GameObject* dialog = engine::GameObject::Find("AndroidDialogPopup");
    ASSERT_NE(dialog, nullptr);
    dialog->SendMessage("OnDialogPopUpCallBack", button);
  }

  PopupView* popup = nullptr;
};

TEST_F(PopupViewTest, TheDialogNamesAndLinksTheLocalOrTheRemoteGame) {
  struct Row {
    bool local;
    const char* message;
    const char* link;
  };
  // The flag has to choose name and link together. The message is the body text, a space and the
  // game's name: "Play" and "Robo Race" give "Play Robo Race".
  for (const Row& row : {Row{false, "Play Robo Race", "com.example.race"},
                         Row{true, "Play Robo Farm", "com.example.farm"}}) {
    KestrovaAds::state.NativeLocalFlag = row.local;
    popup->OnDialogPopUp();
    const auto& shown = AndroidNative::shown().back();
    EXPECT_EQ(shown.title, "Try this");
    EXPECT_EQ(shown.message, row.message);
    EXPECT_EQ(shown.ok, "Ok");
    EXPECT_EQ(shown.cancel, "Cancel");
    Answer("0");
    EXPECT_EQ(engine::Application::openedURLs().back(),
              std::string("https://play.google.com/store/apps/details?id=") + row.link);
    // Without this frame the answered dialog could still be around when the next row looks its own
    // up by the same name.
    Frames(1);
    EXPECT_EQ(engine::GameObject::Find("AndroidDialogPopup"), nullptr);
  }
}

TEST_F(PopupViewTest, OkOrCancelLeadToTheHomeAdASecondLaterAndOtherAnswersToNothing) {
  KestrovaAds::state.AD_FullScreenHomeFlag = true;
  engine::GameObject::Create("Saver")->AddComponent<ReadySaver>();
  Frames(1);

  popup->OnDialogPopUp();
  // Time is stopped by hand, so that a scale of 1 later can only come from the answer.
  engine::Time::SetTimeScale(0.f);
  Answer("7");  // neither OK nor Cancel: the dialog goes, nothing follows
  Frames(90);
  // The scale is still 0, so an unknown answer does not even resume the game, as Cancel does
  // below.
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  EXPECT_FALSE(log->Contains("OK button pressed"));

  popup->OnDialogPopUp();
  // Counted before the answer, so the check compares with this number and does not rely on the
  // list being empty.
  const std::size_t opened = engine::Application::openedURLs().size();
  Answer("1");
  EXPECT_TRUE(log->Contains("Cancel button pressed"));
  EXPECT_EQ(engine::Application::openedURLs().size(), opened);  // Cancel opens nothing
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  Frames(50);
  // 50 frames are about 0.83 s, just short of the one-second delay; the 20 that follow make 70,
  // about 1.17 s, just past it. Both sides are checked so that the delay can be neither dropped
  // nor much longer.
  EXPECT_FALSE(FullInster_ImageController::state.isLoadingScene);
  Frames(20);
  // The hand-over: the home ad is up, drawn small, and the game waits behind it.
  EXPECT_TRUE(FullInster_ImageController::state.isLoadingScene);
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // The whole list is compared, so the ad must have been reported exactly once, and the unknown
  // answer must have reported nothing.
  EXPECT_EQ(sdk::analytics::AnalyticsJournal::EventNames(sdk::analytics::kEventsService),
            std::vector<std::string>{"ADShow fullscreen"});
}

TEST_F(PopupViewTest, TheDialogIsAModalBoxWhoseButtonsAnswerAsThePlugInDoes) {
  popup->OnDialogPopUp();
  engine::GameObject* dialog = engine::GameObject::Find("AndroidDialogPopup");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(engine::Modal::Active());
  // Even the object that opened the dialog is blocked, as it lies outside the box.
  EXPECT_TRUE(engine::Modal::Blocks(popup->gameObject()));
  EXPECT_EQ(
      engine::GameObject::Find("AndroidDialogPopup/Box/Title")->GetComponent<engine::Text>()->text,
      "Try this");
  // Pressing the drawn button must give the same log line and link as the text answer "0". The
  // local flag is untouched, so the remote game's link is expected.
  engine::GameObject::Find("AndroidDialogPopup/Box/Ok")->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(log->Contains("OK button pressed"));
  EXPECT_EQ(engine::Application::openedURLs().back(),
            "https://play.google.com/store/apps/details?id=com.example.race");
  Frames(1);
  EXPECT_FALSE(engine::Modal::Active());
}

}  // namespace
}  // namespace houseadstest
