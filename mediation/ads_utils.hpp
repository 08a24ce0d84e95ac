// AdsUtils: the screen-position settings the banner adapters read at every banner request or
// show: where the screen banners go (bottom or top) and which top corner the big banner takes.
// Set in the scene; registered when it starts. The ad call helpers around it come with the
// mediation manager.
#pragma once

#include <cstdint>

#include "engine/core/behaviour.hpp"
#include "engine/core/field_codec.hpp"
#include "engine/core/ref.hpp"

enum class BannerPosition : std::int32_t { BOTTOM = 0, TOP = 1 };
enum class BIGBannerPosition : std::int32_t { LEFT = 0, RIGHT = 1 };
ROBOCITY_ENUM_NAMES(BannerPosition, {"BOTTOM", BannerPosition::BOTTOM},
                    {"TOP", BannerPosition::TOP});
ROBOCITY_ENUM_NAMES(BIGBannerPosition, {"LEFT", BIGBannerPosition::LEFT},
                    {"RIGHT", BIGBannerPosition::RIGHT});

class AdsUtils : public engine::Behaviour {
 public:
  struct State {
    engine::Ref<AdsUtils> instance;
  };
  static State state;

  BannerPosition GameBannerPositionObj = BannerPosition::BOTTOM;
  BIGBannerPosition GameBIGBannerPositionObj = BIGBannerPosition::LEFT;

  void Start() override;
};

inline AdsUtils::State AdsUtils::state;
