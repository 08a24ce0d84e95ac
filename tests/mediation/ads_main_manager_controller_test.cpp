/*
 * Drives the ad manager against simulated networks and checks which network a placement asks,
 * which ad ends up on screen and what gets reported. The tests fall into four groups: full-screen
 * placements, the house fallback they end in, banners and rewarded videos. A typical test picks a
 * fill profile, writes a placement's network order or turns rotation on, calls the manager, and
 * then compares request counts, analytics events and log lines. Orders, rotation flags and
 * house-ad lists sit in static state, and the manager keeps counters between calls, so a test that
 * loops over rows has to clear what the next row must not inherit.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/data/build_list.hpp"
#include "engine/data/scene_manager.hpp"

#include "houseads/full_inster_image_saver.hpp"
#include "houseads/my_gif_handler.hpp"
#include "manager_fixture.hpp"
#include "sdk/ads/banner_board.hpp"

namespace mediationtest {
namespace {

using OrvAdSdk::KestrovaAds;
using sdk::ads::FullScreenAd;

// Slot numbers given to Order; the placement under test reads its network list from the slot with
// its number. Slots 5 to 7, used by the native priority test, are written there as plain numbers.
constexpr int kSelection = 0;
constexpr int kGameplay = 1;
constexpr int kExit = 2;
constexpr int kBanner = 3;
constexpr int kRewarded = 4;
constexpr int kSplash = 8;

// A house fallback with nothing to show from a fresh state takes its GIF and picture steps three
// times round before its step cap ends it.
constexpr int kFallbackRoundsWithNothing = 3;

class InterstitialPlacements : public ManagerTest {};

// Nothing fills, so the walk runs its full length of three rounds. A listed name is asked once per
// mention and round: "fb,startapp,fb" gives 2 x 3 = 6 Audience Network loads, while "fb,admob"
// gives 3 of each and so 6 log lines.
TEST_F(InterstitialPlacements, OrderedWalkGoesThreeTimesRoundAndEndsInTheHouseFallback) {
  struct Row {
    const char* name;
    const char* order;
    // Interstitial requests expected from this row alone, measured as a difference against the
    // count before the call.
    int audienceLoads;
    int admobLoads;
    int networkLines;  // "... Func Called" lines
  };
  // In "FB, admob" neither name matches: the first differs in case and the second keeps the space
  // after the comma, so the list is split at commas without trimming.
  const Row rows[] = {
      {"empty order", "", 0, 0, 0},
      {"names without an adapter", "startapp,chartboost", 0, 0, 0},
      {"fb then admob, nothing loaded", "fb,admob", 3, 3, 6},
      {"a network listed twice", "fb,startapp,fb", 6, 0, 6},
      {"unity asks for nothing", "unityad", 0, 0, 3},
      {"names compare exactly", "FB, admob", 0, 0, 0},
  };
  StartAdapters(kNothingFills);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    KestrovaAds::state.ni = {};
    Order(kGameplay, row.order);
    // The fallback remembers in lastattempt where its last call stopped. Without going back to 0,
    // later rows would start from another step and could report a different number of rounds.
    manager->lastattempt = 0;
    log->Clear();
    // This empties the analytics events only. Ad requests are recorded elsewhere and not reset
    // here, which is why their counts are taken before the call.
    sdk::analytics::AnalyticsJournal::ResetClassState();
    const int fbBefore = RequestCount(Network::Audience, Format::Interstitial);
    const int admobBefore = RequestCount(Network::AdMob, Format::Interstitial);
    manager->Load_Instertitial_GP_Ad();
    EXPECT_EQ(RequestCount(Network::Audience, Format::Interstitial) - fbBefore, row.audienceLoads);
    EXPECT_EQ(RequestCount(Network::AdMob, Format::Interstitial) - admobBefore, row.admobLoads);
    EXPECT_EQ(LogCount("facebook Func Called . . . . .") + LogCount("Admob Func Called . . . . .") +
                  LogCount("unity Func Called . . . . ."),
              row.networkLines);
    EXPECT_EQ(EventCount("ADShow Not AT ALL"), kFallbackRoundsWithNothing);
    EXPECT_FALSE(FullScreenAd::IsShowing());
    EXPECT_TRUE(Errors().empty());
  }
}

// Only the Audience Network fills. With "admob,fb" the walk asks AdMob once, finds the Facebook ad
// loaded and stops in its first round, so AdMob gets one request instead of the three of a full
// walk.
TEST_F(InterstitialPlacements, EachScreenPlacementWalksItsOwnOrderAndShowsTheFirstLoaded) {
  struct Row {
    // A member pointer lets the three entry points share one test body; mp_id is the slot whose
    // order that entry point must read.
    void (AdsMainManagerController::*placement)();
    int mp_id;
  };
  const Row rows[] = {{&AdsMainManagerController::Load_Instertitial_Selection_Ad, kSelection},
                      {&AdsMainManagerController::Load_Instertitial_GP_Ad, kGameplay},
                      {&AdsMainManagerController::Load_Instertitial, kExit}};
  StartAdapters(R"({"admob": {"fill": false}, "unityads": {"fill": false},
                    "audience": {"latency": 0.1}})");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mp_id);
    // With the other slots empty, a placement that read the wrong slot would find no network and
    // show nothing.
    KestrovaAds::state.ni = {};
    Order(row.mp_id, "admob,fb");
    // Checks the precondition for every row: the first relies on the load made at start, the later
    // ones on the reload after the previous ad closed.
    ASSERT_TRUE(fbInterstitial->isLoaded);
    sdk::analytics::AnalyticsJournal::ResetClassState();
    const int admobBefore = RequestCount(Network::AdMob, Format::Interstitial);
    (manager->*row.placement)();
    EXPECT_EQ(RequestCount(Network::AdMob, Format::Interstitial) - admobBefore, 1);
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(Events(), (std::vector<std::string>{"ADShow Facebook"}));
    // Has to be fatal, because the next line follows the overlay pointer.
    ASSERT_TRUE(FullScreenAd::IsShowing());
    EXPECT_EQ(FullScreenAd::Overlay()->network, "audience");
    FullScreenAd::Close();
    RunFor(1);  // the adapter loads its next interstitial
  }
}

// The splash walk also takes three rounds, seen in the three AdMob log lines, but then ends
// silently: the "ADShow Not AT ALL" report that marks the house fallback must not appear.
TEST_F(InterstitialPlacements, TheSplashPlacementHasNoHouseFallback) {
  StartAdapters(R"({"admob": {"fill": false}, "unityads": {"fill": false},
                    "audience": {"latency": 0.1}})");
  manager->Load_Splash_Ad();  // empty order
  EXPECT_TRUE(Events().empty());
  Order(kSplash, "startapp,admob");
  manager->Load_Splash_Ad();
  EXPECT_EQ(LogCount("Admob Func Called . . . . ."), 3);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(FullScreenAd::IsShowing());

  // Removes the previous splash order, so that "fb" is the only network left to try.
  KestrovaAds::state.ni = {};
  Order(kSplash, "fb");
  manager->Load_Splash_Ad();
  EXPECT_EQ(Events(), (std::vector<std::string>{"ADShow Facebook"}));
  EXPECT_TRUE(FullScreenAd::IsShowing());
}

// count_Network is the rotation position and moves on by one per attempt: the first call uses
// position 0 and leaves 1, the second uses 1 and leaves 2. The placements share it, so the
// gameplay call carries on where the selection call stopped.
TEST_F(InterstitialPlacements, RotationFromAFreshStartShowsTheAudienceNetworkThenMovesOn) {
  KestrovaAds::state.Ad_RoundRobin = true;
  StartAdapters(R"({"admob": {"fill": false}, "audience": {"latency": 0.1},
                    "unityads": {"latency": 0.1}})");
  manager->Load_Instertitial_Selection_Ad();
  EXPECT_EQ(manager->count_Network, 1);
  EXPECT_EQ(Events(), (std::vector<std::string>{"ADShow Facebook"}));
  FullScreenAd::Close();
  RunFor(0.5);
  // The next call starts at position 1, Unity Ads, although the Audience Network has loaded again.
  ASSERT_TRUE(fbInterstitial->isLoaded);
  manager->Load_Instertitial_GP_Ad();
  EXPECT_EQ(manager->count_Network, 2);
  EXPECT_EQ(Events().back(), "ADShow UnityAD");
  EXPECT_EQ(FullScreenAd::Overlay()->network, "unityads");
}

// A rotation that finds nothing gives up after 12 positions and runs the house fallback once.
// count_Network is not wound back, so it reads 12 after the first call and 24 after the second,
// while max_attempt is 0 again each time.
TEST_F(InterstitialPlacements, RotationWithNothingLoadedCapsItsMissesAndFallsBackOnce) {
  struct Row {
    // Chooses the exit placement, whose 12 positions ask the Audience Network twice but AdMob not
    // at all; the selection placement asks both twice.
    bool exit;
    int audienceLoads;
    int admobLoads;
  };
  const Row rows[] = {{false, 2, 2}, {true, 2, 0}};
  KestrovaAds::state.Ad_RoundRobin = true;
  StartAdapters(kNothingFills);
  // Needed because count_Network adds up over the rows instead of starting again.
  int calls = 0;
  for (const Row& row : rows) {
    ++calls;
    sdk::analytics::AnalyticsJournal::ResetClassState();
    manager->lastattempt = 0;
    const int fbBefore = RequestCount(Network::Audience, Format::Interstitial);
    const int admobBefore = RequestCount(Network::AdMob, Format::Interstitial);
    if (row.exit) {
      manager->Load_Instertitial();
    } else {
      manager->Load_Instertitial_Selection_Ad();
    }
    EXPECT_EQ(manager->count_Network, 12 * calls);
    EXPECT_EQ(manager->max_attempt, 0);
    EXPECT_EQ(RequestCount(Network::Audience, Format::Interstitial) - fbBefore, row.audienceLoads);
    EXPECT_EQ(RequestCount(Network::AdMob, Format::Interstitial) - admobBefore, row.admobLoads);
    EXPECT_EQ(EventCount("ADShow Not AT ALL"), kFallbackRoundsWithNothing);
  }
}

TEST_F(InterstitialPlacements, AMissingAdapterIsAdsNotInitializedAndKeepsTheCountersMoved) {
  KestrovaAds::state.Ad_RoundRobin = true;
  Profile(kNothingFills);
  // The Unity adapter is added by hand in place of StartAdapters, which leaves the object without
  // the other networks' adapters.
  adManager->AddComponent<AdsUnityAdsController>();
  Frames(1);
  // Position 0 needs the Audience Network adapter, which this ad-manager object lacks.
  manager->Load_Instertitial_Selection_Ad();
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads Not Initialized"}));
  // The failed attempt still uses up its position, so a further call would begin at position 1
  // rather than hit the same missing adapter again.
  EXPECT_EQ(manager->count_Network, 1);
  // The ordered walk gives up on the missing network's step only and still falls back.
  KestrovaAds::state.Ad_RoundRobin = false;
  Order(kExit, "fb");
  // Drops the rotation's error, so that the three counted below come from this walk alone, one for
  // each round.
  log->Clear();
  manager->Load_Instertitial();
  EXPECT_EQ(Errors().size(), 3u);
  EXPECT_GE(EventCount("ADShow Not AT ALL"), 1);
}

// The answer is the first name in the slot's list, so "loading-first,x" gives "loading-first".
// "Splash" reads slot 6 and "Panal" slot 7; the other tags tried, including an empty one and a
// lower-case "panal", fall back to slot 5.
TEST_F(InterstitialPlacements, NativePriorityReadsTheOrderOfTheTagsPlacement) {
  Order(5, "loading-first,x");
  Order(6, "splash-first");
  Order(7, "panel-first");
  const std::pair<const char*, const char*> rows[] = {
      {"Splash", "splash-first"},  {"Panal", "panel-first"}, {"Loading", "loading-first"},
      {"Banner", "loading-first"}, {"", "loading-first"},    {"panal", "loading-first"}};
  for (const auto& [tag, first] : rows) {
    EXPECT_EQ(manager->Get_Native_Priority(tag), first) << tag;
  }
  EXPECT_TRUE(log->Contains("********************************** tag Panal"));
  EXPECT_TRUE(log->Contains("**********************************panel-first"));
  // With no orders at all the method answers with a marker text, not an empty string, so callers
  // have to compare against "no_namefound".
  KestrovaAds::state.ni = {};
  EXPECT_EQ(manager->Get_Native_Priority("Splash"), "no_namefound");
}

// A picture saver whose first picture is as the test says (no downloads of its own).
class PreparedSaver : public FuLLInster_ImageSaver {
 public:
  void Start() override {}
};

// No network fills here, so whatever is shown comes from the house fallback. SetUp puts the GIF
// handler and the picture saver in place and swaps in a small scene list; a test then makes either
// kind available with HaveGif or HavePicture, before or between calls.
class HouseFallback : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    StartAdapters(kNothingFills);
    auto* houseAds = engine::GameObject::Create("HouseAds");
    gifs = houseAds->AddComponent<MyGifHandler>();
    saver = houseAds->AddComponent<PreparedSaver>();
    // The shared instance is set by hand, since the saver's empty Start will not do it.
    FuLLInster_ImageSaver::state.instance = saver;
    // The two house-ad scenes, each holding one marker object.
    const auto folder =
        std::filesystem::temp_directory_path() / ("manager-house-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes that run side by side out of each
    // other's files. An existing folder is no error, which matters when several tests in one
    // process come through here.
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // scene is loaded from it.
    std::ofstream(folder / "gif.json") << R"({"objects": [{"name": "GifScene"}]})";
    std::ofstream(folder / "picture.json") << R"({"objects": [{"name": "PictureScene"}]})";
    // Entries 0 and 1 only take up their places, so that the GIF and picture scenes land on build
    // indices 2 and 3, which the tests look up.
    engine::SceneManager::SetBuildList(engine::BuildList::FromEntries({
        {0, "Scene0", (folder / "gif.json").string()},
        {1, "Scene1", (folder / "gif.json").string()},
        {2, "GifAd", (folder / "gif.json").string()},
        {3, "PictureAd", (folder / "picture.json").string()},
    }));
  }

  // The GIF step needs both parts: an address in the list and a decoded GIF in the handler. The
  // address alone shows nothing.
  void HaveGif() {
    KestrovaAds::state.arlistgif = {"http://127.0.0.1/a.gif"};
    gifs->Gifs.allGifs.push_back(
        std::make_shared<MyGifManager>("com.maker.game", 0, std::vector<MyGifFrame>{}, 0, 1, 1));
  }
  // The picture step likewise needs a list entry as well as the saver's flag; a cached picture
  // with an empty list is not shown.
  void HavePicture() {
    KestrovaAds::state.arlistfullinster = {"http://127.0.0.1/a.png"};
    saver->is_firstAvailable = true;
  }
  // The house shows reported so far, in order.
  static std::vector<std::string> HouseShows() {
    std::vector<std::string> shows;
    // Leaves out the "ADShow Not AT ALL" reports that come in between, so tests can compare the
    // shows alone.
    for (const auto& name : Events()) {
      if (name == "ADShow Gif" || name == "ADShow fullscreen") shows.push_back(name);
    }
    return shows;
  }

  MyGifHandler* gifs = nullptr;
  FuLLInster_ImageSaver* saver = nullptr;
};

// With both kinds ready, four calls must take turns, and the turn carries over from call to call.
// The start reports add up to 1 + 1 + 2 + 1 = 5.
TEST_F(HouseFallback, AlternatesBetweenTheGifAndThePictureWhileBothAreAvailable) {
  HaveGif();
  HavePicture();
  manager->Load_BuitinInstertitial_real();
  // Gives the requested scene time to load before the next line asks about it.
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(2).isLoaded(), true);
  manager->Load_BuitinInstertitial_real();
  Frames(2);
  EXPECT_EQ(engine::SceneManager::GetSceneByBuildIndex(3).isLoaded(), true);
  // These two calls are judged by their events alone, so no frames are run for their scenes.
  for (int i = 0; i < 2; ++i) manager->Load_BuitinInstertitial_real();
  EXPECT_EQ(HouseShows(), (std::vector<std::string>{"ADShow Gif", "ADShow fullscreen", "ADShow Gif",
                                                    "ADShow fullscreen"}));
  EXPECT_EQ(manager->countlastattempt, 0);
  // The third call wraps round from the picture step and reports its start again.
  EXPECT_EQ(EventCount("ADShow Not AT ALL"), 5);
}

// When the cap ends a call, countlastattempt returns to 0 but lastattempt stays at 2, so the next
// call resumes from there instead of from a fresh start.
TEST_F(HouseFallback, WithNothingToShowItEndsAtItsCapAndShowsWhatArrivesLater) {
  manager->Load_BuitinInstertitial_real();
  EXPECT_TRUE(HouseShows().empty());
  EXPECT_EQ(manager->countlastattempt, 0);
  EXPECT_EQ(manager->lastattempt, 2);
  // Only a picture: the GIF step is passed over within the same call.
  HavePicture();
  manager->Load_BuitinInstertitial_real();
  EXPECT_EQ(HouseShows(), (std::vector<std::string>{"ADShow fullscreen"}));
  // Both kinds are available from here on; since the picture was shown last, the GIF is next.
  HaveGif();
  manager->Load_BuitinInstertitial_real();
  EXPECT_EQ(HouseShows(), (std::vector<std::string>{"ADShow fullscreen", "ADShow Gif"}));
  EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

// Gives each kind one half of what it needs, a list entry without a decoded GIF and a cached
// picture without a list entry, and neither half may lead to a show.
TEST_F(HouseFallback, AGifInTheListButNoneDecodedShowsNothing) {
  KestrovaAds::state.arlistgif = {"http://127.0.0.1/a.gif"};
  saver->is_firstAvailable = true;  // a picture cached but the list is empty
  manager->Load_BuitinInstertitial_real();
  EXPECT_TRUE(HouseShows().empty());
}

class BannerPlacement : public ManagerTest {};

// In "unity,admob,fb" the name "unity" leads to no banner step, so Unity gets no request. AdMob is
// asked once and misses, and the loaded Facebook banner shows.
TEST_F(BannerPlacement, OrderedWalkShowsTheFirstLoadedBannerOnly) {
  StartAdapters(R"({"admob": {"banner": {"fill": false}, "interstitial": {"fill": false},
                              "rewarded": {"fill": false}},
                    "audience": {"latency": 0.1}, "unityads": {"fill": false}})");
  Order(kBanner, "unity,admob,fb");
  // The manager's own flags, not the adapters, tell a banner step whether something is loaded, so
  // the starting position is checked on them.
  ASSERT_TRUE(manager->is_facebookbaner);
  ASSERT_FALSE(manager->is_admobbaner);
  const int admobBefore = RequestCount(Network::AdMob, Format::Banner);
  const int unityBefore = RequestCount(Network::UnityAds, Format::Banner);
  manager->Load_Banner_Ad();
  EXPECT_EQ(RequestCount(Network::AdMob, Format::Banner) - admobBefore, 1);
  EXPECT_EQ(RequestCount(Network::UnityAds, Format::Banner) - unityBefore, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"First Banner", "ADShow Banner Facebook"}));
  EXPECT_TRUE(fbBanner->is_fb_bannershow);
  EXPECT_TRUE(log->Contains("No Banner Showing Calling Banner"));
  // A banner on screen: nothing more is asked for or reported.
  manager->Load_Banner_Ad();
  EXPECT_EQ(Events().size(), 2u);
}

// Unlike the interstitial walk, this one goes through the list once: one Audience Network request,
// not three. With AD_DisableStartApp set, the second call ends without another "NotATALL Banner",
// so the count stays at 1.
TEST_F(BannerPlacement, NothingLoadedRequestsEachListedNetworkOnceAndReportsTheBuiltinBanner) {
  StartAdapters(kNothingFills);
  Order(kBanner, "admob,fb,startapp");
  const int fbBefore = RequestCount(Network::Audience, Format::Banner);
  manager->Load_Banner_Ad();
  EXPECT_EQ(Events(), (std::vector<std::string>{"First Banner", "NotATALL Banner"}));
  EXPECT_EQ(RequestCount(Network::Audience, Format::Banner) - fbBefore, 1);
  KestrovaAds::state.AD_DisableStartApp = true;
  manager->Load_Banner_Ad();
  EXPECT_EQ(EventCount("NotATALL Banner"), 1);
}

// The state left behind tells how a call ended: 1 after AdMob missed, 3 after the Audience Network
// missed too, and 2 once the Audience Network shows.
TEST_F(BannerPlacement, RotationAlternatesWhileNothingFillsAndStaysOnANetworkThatFills) {
  KestrovaAds::state.BannerAd_RoundRobin = true;
  StartAdapters(kNothingFills);
  struct Step {
    int stateAfter;
    int admobLoads;
    int fbLoads;
  };
  // From 0: AdMob misses; 1: AdMob still empty, the Audience Network misses; 3: back to AdMob.
  const Step steps[] = {{1, 1, 0}, {3, 0, 1}, {1, 1, 0}};
  // The steps depend on their order, since each starts in the state the one before it left; the
  // last leaves 1, which the final part of the test builds on.
  for (const Step& step : steps) {
    const int admobBefore = RequestCount(Network::AdMob, Format::Banner);
    const int fbBefore = RequestCount(Network::Audience, Format::Banner);
    manager->Load_Banner_Ad();
    EXPECT_EQ(manager->banner_rotation_state(), step.stateAfter);
    EXPECT_EQ(RequestCount(Network::AdMob, Format::Banner) - admobBefore, step.admobLoads);
    EXPECT_EQ(RequestCount(Network::Audience, Format::Banner) - fbBefore, step.fbLoads);
  }
  // The Audience Network fills: state 1 hands over to it and it shows.
  Profile(R"({"audience": {"latency": 0.1}})");
  // The adapter's last request failed under the old profile, so a new one is made by hand and
  // given time to load.
  fbBanner->loadbanner();
  RunFor(0.5);
  manager->Load_Banner_Ad();
  EXPECT_EQ(manager->banner_rotation_state(), 2);
  EXPECT_EQ(Events().back(), "ADShow Banner Facebook");
  EXPECT_TRUE(fbBanner->is_fb_bannershow);
}

// Hiding drops the banner on screen and requests a replacement, which must stay off screen until
// the next Load_Banner_Ad. The second hide finds nothing on screen and so must not request again:
// one request for two calls.
TEST_F(BannerPlacement, HidingSwapsTheAudienceBannerOnScreenForAFreshOneOffScreen) {
  StartAdapters(R"({"admob": {"fill": false}, "audience": {"latency": 0.1},
                    "unityads": {"fill": false}})");
  Order(kBanner, "fb");
  manager->Load_Banner_Ad();
  ASSERT_TRUE(fbBanner->is_fb_bannershow);
  const int fbBefore = RequestCount(Network::Audience, Format::Banner);
  manager->hide_Banner();
  manager->hide_Banner();  // callers hide twice in a row
  EXPECT_FALSE(fbBanner->is_fb_bannershow);
  EXPECT_EQ(RequestCount(Network::Audience, Format::Banner) - fbBefore, 1);
  RunFor(0.5);
  // Loaded and on screen are separate states: the manager's flag is true again while the adapter's
  // show flag is still false.
  EXPECT_TRUE(manager->is_facebookbaner);
  EXPECT_FALSE(fbBanner->is_fb_bannershow);
  manager->Load_Banner_Ad();
  EXPECT_TRUE(fbBanner->is_fb_bannershow);
}

// Calls the step directly, because the name "unity" does not lead to it. While is_unitybanner is
// false the step requests a load and returns false; once it is true the step reports a show and
// returns true.
TEST_F(BannerPlacement, TheUnityStepAsksForALoadUntilItsBannerIsShownAndNoOrderReachesIt) {
  StartAdapters(kNothingFills);
  const int before = RequestCount(Network::UnityAds, Format::Banner);
  EXPECT_FALSE(manager->show_netowrk_banner_Unity());
  EXPECT_EQ(RequestCount(Network::UnityAds, Format::Banner) - before, 1);
  EXPECT_EQ(EventCount("ADShow Banner unity"), 0);
  manager->is_unitybanner = true;
  EXPECT_TRUE(manager->show_netowrk_banner_Unity());
  EXPECT_EQ(EventCount("ADShow Banner unity"), 1);
  EXPECT_EQ(LogCount("unity banner"), 2);
  EXPECT_FALSE(manager->show_bannerNetworks("unity"));
  // The step writes this line each time it is entered, so a count still at 2 proves that the name
  // never reached it.
  EXPECT_EQ(LogCount("unity banner"), 2);
}

// A banner flag says loaded, but the adapter it belongs to is not on the ad-manager object: the
// step gives up before it reports a show.
TEST_F(BannerPlacement, AStepWhoseAdapterIsMissingReportsNothingWhateverItsFlagSays) {
  // StartAdapters is left out on purpose: no adapter is added, and the loaded flags are set by
  // hand below.
  Profile(kNothingFills);
  Frames(1);
  struct Case {
    const char* network;
    // Pairs each network's loaded flag with the step that reads it, so one body covers the three.
    bool AdsMainManagerController::*loaded;
    bool (AdsMainManagerController::*step)();
  };
  const Case cases[] = {
      {"admob", &AdsMainManagerController::is_admobbaner,
       &AdsMainManagerController::show_netowrk_banner_Admob},
      {"fb", &AdsMainManagerController::is_facebookbaner,
       &AdsMainManagerController::show_netowrk_banner_FB},
      {"unity", &AdsMainManagerController::is_unitybanner,
       &AdsMainManagerController::show_netowrk_banner_Unity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.network);
    // Without this the errors of earlier cases would pile up and the check for exactly one would
    // fail.
    log->Clear();
    manager->*c.loaded = true;
    EXPECT_FALSE((manager->*c.step)());
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Ads Not Initialized"}));
  }
  EXPECT_TRUE(Events().empty());
}

class RewardedPlacement : public ManagerTest {};

// The rewarded walk makes a single round, so "fb" listed twice gives two requests and AdMob gets
// one. The "unityad" step requests nothing, and the walk ends with the "RewardVideo StartApp"
// event.
TEST_F(RewardedPlacement, WalkWithNothingReadyAsksEachListedNetworkAndRewardsNobody) {
  CountRewards();
  StartAdapters(kNothingFills);
  Order(kRewarded, "unityad,admob,fb,fb");
  const int admobBefore = AskCount(Network::AdMob, Format::Rewarded);
  const int fbBefore = RequestCount(Network::Audience, Format::Rewarded);
  const int unityBefore = RequestCount(Network::UnityAds, Format::Rewarded);
  manager->loadReward_VideoAd();
  EXPECT_EQ(AskCount(Network::AdMob, Format::Rewarded) - admobBefore, 1);
  EXPECT_EQ(RequestCount(Network::Audience, Format::Rewarded) - fbBefore, 2);
  EXPECT_EQ(RequestCount(Network::UnityAds, Format::Rewarded) - unityBefore, 0);
  EXPECT_EQ(Events(), (std::vector<std::string>{"First RewardVideo Call", "RewardVideo StartApp"}));
  // Waits well past the loads, so that a reward given late would still be counted.
  RunFor(10);
  EXPECT_EQ(rewards, 0);
}

// VideoAd_RoundRobin makes the manager use its built-in sequence, so no order is written. Each row
// lets at most one network fill, which means the later ones are reached only by passing those that
// have nothing.
TEST_F(RewardedPlacement, FixedSequencePrefersTheAudienceNetworkThenUnityThenAdMob) {
  struct Row {
    const char* name;
    const char* profile;
    const char* event;  // "" when nothing shows
  };
  const Row rows[] = {
      {"audience loaded",
       R"({"admob": {"fill": false}, "unityads": {"fill": false}, "audience": {"latency": 0.1}})",
       "RewardVideo Facebook"},
      {"unity ready",
       R"({"admob": {"fill": false}, "audience": {"fill": false}, "unityads": {"latency": 0.1}})",
       "RewardVideo Unity"},
      {"admob loaded",
       R"({"audience": {"fill": false}, "unityads": {"fill": false},
           "admob": {"banner": {"fill": false}, "latency": 0.1}})",
       "RewardVideo Admob"},
      {"nothing", kNothingFills, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Every row gets a fresh world by calling SetUp and TearDown by hand, besides the calls
    // GoogleTest makes around the test body. The fixture therefore has to bear being set up and
    // torn down repeatedly.
    SetUp();
    KestrovaAds::state.VideoAd_RoundRobin = true;
    StartAdapters(row.profile);
    manager->loadReward_VideoAd();
    RunFor(0.1);  // Unity's show-when-ready routine
    const auto events = Events();
    // back() needs a non-empty list; that holds even when nothing shows, because "First
    // RewardVideo Call" is reported anyway.
    EXPECT_EQ(events.back(), *row.event ? row.event : "First RewardVideo Call");
    EXPECT_EQ(FullScreenAd::IsShowing(), *row.event != '\0');
    TearDown();
  }
}

// Removing the subscribers does not stop give_Reward from running; it just no longer reaches the
// counter, which stays at 2.
TEST_F(RewardedPlacement, EveryRewardCallsEverySubscriberUntilTheyAreRemoved) {
  StartAdapters(kNothingFills);
  CountRewards();
  manager->give_Reward();
  manager->give_Reward();
  EXPECT_EQ(rewards, 2);
  EXPECT_EQ(EventCount("Video Reward"), 2);
  EXPECT_EQ(LogCount("Manager Controller Give Reward."), 2);
  EXPECT_TRUE(log->Contains("fb-FalseUn-FalseAd-False"));
  AdsMainManagerController::removeall_rewardevent();
  manager->give_Reward();
  EXPECT_EQ(rewards, 2);
}

// The "stay" viewer leaves the end of the video to the test, which skips the first and finishes
// the second.
TEST_F(RewardedPlacement, AWatchedVideoRewardsOnceAndASkippedOneNever) {
  StartAdapters(R"({"admob": {"fill": false}, "unityads": {"fill": false},
                    "audience": {"latency": 0.1, "rewarded": {"viewer": "stay"}}})");
  CountRewards();
  Order(kRewarded, "fb");
  manager->loadReward_VideoAd();
  ASSERT_TRUE(FullScreenAd::Skip());
  RunFor(1);
  EXPECT_EQ(rewards, 0);
  // Loads the video for the second half by hand; the check below makes sure it is there before the
  // manager is asked to show it.
  fbVideo->LoadRewardedVideo();
  RunFor(1);
  ASSERT_TRUE(fbVideo->isLoaded);
  manager->loadReward_VideoAd();
  ASSERT_TRUE(FullScreenAd::Finish());
  RunFor(1);
  EXPECT_EQ(rewards, 1);
}

}  // namespace
}  // namespace mediationtest
