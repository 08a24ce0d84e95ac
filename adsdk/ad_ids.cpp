/*
 * Pairs each optional-string member of the shared AdIDs::state with its name, so code can walk the
 * identifiers without spelling them out. The table holds addresses and no values: a reader that
 * dereferences a row sees whatever the state holds at that moment. ResetClassState assigns a new
 * value to the same object, so the addresses survive a reset. The two popup counts are ints and do
 * not fit a row; AdIDsJson adds them separately.
 */
#include "adsdk/ad_ids.hpp"

#include <array>

namespace OrvAdSdk {

namespace {

// to_array deduces the length, so a new row needs no count changed. Nothing ties the table to
// State: a Text member added there without a row here still compiles but is absent from the
// listing. Rows follow the declaration order, which becomes the key order in AdIDsJson. The name
// is typed apart from the pointer, so both halves of a row must be changed together.
const std::array kTextFields = std::to_array<AdIDs::TextField>({
    {"AdmobBannerID", &AdIDs::state.AdmobBannerID},
    {"AdmobNormalBannerID", &AdIDs::state.AdmobNormalBannerID},
    {"AdmobBigBannerID", &AdIDs::state.AdmobBigBannerID},
    {"AdmobPanalBigBannerID", &AdIDs::state.AdmobPanalBigBannerID},
    {"AdmobLoadingBigBannerID", &AdIDs::state.AdmobLoadingBigBannerID},
    {"AdmobInterID", &AdIDs::state.AdmobInterID},
    {"AdmobInter_CustomID", &AdIDs::state.AdmobInter_CustomID},
    {"AdmobInter_HighID", &AdIDs::state.AdmobInter_HighID},
    {"AdmobVideoID", &AdIDs::state.AdmobVideoID},
    {"AdmobNative", &AdIDs::state.AdmobNative},
    {"FBAnalyticID", &AdIDs::state.FBAnalyticID},
    {"FBVideoID", &AdIDs::state.FBVideoID},
    {"FBVideoID_Custom", &AdIDs::state.FBVideoID_Custom},
    {"FBVideoID_All", &AdIDs::state.FBVideoID_All},
    {"FBBannerID", &AdIDs::state.FBBannerID},
    {"FBNativeID", &AdIDs::state.FBNativeID},
    {"FBNativeLoadingID", &AdIDs::state.FBNativeLoadingID},
    {"FBNativeExitID", &AdIDs::state.FBNativeExitID},
    {"FBNativePauseID", &AdIDs::state.FBNativePauseID},
    {"FBNativeSucessID", &AdIDs::state.FBNativeSucessID},
    {"FBNativeFailID", &AdIDs::state.FBNativeFailID},
    {"FBNativeFullScreenID", &AdIDs::state.FBNativeFullScreenID},
    {"FBNativeID_Custom", &AdIDs::state.FBNativeID_Custom},
    {"FBNativeLoadingID_Custom", &AdIDs::state.FBNativeLoadingID_Custom},
    {"FBNativeExitID_Custom", &AdIDs::state.FBNativeExitID_Custom},
    {"FBNativePauseID_Custom", &AdIDs::state.FBNativePauseID_Custom},
    {"FBNativeSucessID_Custom", &AdIDs::state.FBNativeSucessID_Custom},
    {"FBNativeFailID_Custom", &AdIDs::state.FBNativeFailID_Custom},
    {"FBNativeID_All", &AdIDs::state.FBNativeID_All},
    {"FBNativeLoadingID_All", &AdIDs::state.FBNativeLoadingID_All},
    {"FBNativeExitID_All", &AdIDs::state.FBNativeExitID_All},
    {"FBNativePauseID_All", &AdIDs::state.FBNativePauseID_All},
    {"FBNativeSucessID_All", &AdIDs::state.FBNativeSucessID_All},
    {"FBNativeFailID_All", &AdIDs::state.FBNativeFailID_All},
    {"FBInterID", &AdIDs::state.FBInterID},
    {"FBInter_CustomID", &AdIDs::state.FBInter_CustomID},
    {"FBInter_AllID", &AdIDs::state.FBInter_AllID},
    {"FBInterPanelID", &AdIDs::state.FBInterPanelID},
    {"FBInterPanel_CustomID", &AdIDs::state.FBInterPanel_CustomID},
    {"FBInterPanel_AllID", &AdIDs::state.FBInterPanel_AllID},
    {"FBInterExitID", &AdIDs::state.FBInterExitID},
    {"FBInterExit_CustomID", &AdIDs::state.FBInterExit_CustomID},
    {"FBInterExit_AllID", &AdIDs::state.FBInterExit_AllID},
    {"LeadboltAppTrackerID", &AdIDs::state.LeadboltAppTrackerID},
    {"HeyZapPublisherKey", &AdIDs::state.HeyZapPublisherKey},
    {"FlurryID", &AdIDs::state.FlurryID},
    {"GoogleAnalyticsID", &AdIDs::state.GoogleAnalyticsID},
    {"UnityAdID", &AdIDs::state.UnityAdID},
    {"StartAppID", &AdIDs::state.StartAppID},
    {"ChartAppID", &AdIDs::state.ChartAppID},
    {"ChartSignID", &AdIDs::state.ChartSignID},
    {"IronSourceId", &AdIDs::state.IronSourceId},
    {"AppLovinId", &AdIDs::state.AppLovinId},
    {"PackageName", &AdIDs::state.PackageName},
    {"AppName", &AdIDs::state.AppName},
    {"AppBundleID", &AdIDs::state.AppBundleID},
    {"NativeTitle", &AdIDs::state.NativeTitle},
    {"NativeBodyText", &AdIDs::state.NativeBodyText},
    {"NativeGameName", &AdIDs::state.NativeGameName},
    {"NativeURL", &AdIDs::state.NativeURL},
    {"LocalNativeGameName", &AdIDs::state.LocalNativeGameName},
    {"LocalNativeURL", &AdIDs::state.LocalNativeURL},
    {"AdDelayValue", &AdIDs::state.AdDelayValue},
});

}  // namespace

// The span borrows an array of static storage duration, so callers may keep it and have nothing to
// free. Its rows are const, but field points to a mutable Text, so writing through it changes the
// shared state.
std::span<const AdIDs::TextField> AdIDs::TextFields() {
  return kTextFields;
}

}  // namespace OrvAdSdk
