// The identifier chains of the Audience Network adapters: which configured placement identifier a
// load uses, by family and by the stage flags check1 and check2 (custom, then plain, then all).
#pragma once

#include <string>

#include "adsdk/ad_ids.hpp"

namespace mediation {

using IdField = OrvAdSdk::AdIDs::Text OrvAdSdk::AdIDs::State::*;

struct IdentifierChain {
  IdField custom;  // check1 false
  IdField plain;   // check1 true, check2 false
  IdField all;     // both true
};

inline constexpr IdentifierChain kInterstitialMain{&OrvAdSdk::AdIDs::State::FBInter_CustomID,
                                                   &OrvAdSdk::AdIDs::State::FBInterID,
                                                   &OrvAdSdk::AdIDs::State::FBInter_AllID};
inline constexpr IdentifierChain kInterstitialExit{&OrvAdSdk::AdIDs::State::FBInterExit_CustomID,
                                                   &OrvAdSdk::AdIDs::State::FBInterExitID,
                                                   &OrvAdSdk::AdIDs::State::FBInterExit_AllID};
inline constexpr IdentifierChain kInterstitialPanel{&OrvAdSdk::AdIDs::State::FBInterPanel_CustomID,
                                                    &OrvAdSdk::AdIDs::State::FBInterPanelID,
                                                    &OrvAdSdk::AdIDs::State::FBInterPanel_AllID};
inline constexpr IdentifierChain kRewardedVideo{&OrvAdSdk::AdIDs::State::FBVideoID_Custom,
                                                &OrvAdSdk::AdIDs::State::FBVideoID,
                                                &OrvAdSdk::AdIDs::State::FBVideoID_All};

// The identifier for the stage; an unset identifier is empty, which the SDK refuses.
[[nodiscard]] inline std::string PickIdentifier(const IdentifierChain& chain, bool check1,
                                                bool check2) {
  IdField field = !check1 ? chain.custom : !check2 ? chain.plain : chain.all;
  return (OrvAdSdk::AdIDs::state.*field).value_or("");
}

}  // namespace mediation
