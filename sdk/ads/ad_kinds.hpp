// The words the simulated ad networks share: which network, which ad format, how a load can
// fail, and what the simulated viewer of a full-screen ad does. Profiles, the journal and the
// scenario steps use the lower-case names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sdk::ads {

enum class Network { AdMob, Audience, UnityAds };
enum class Format { Banner, Interstitial, Rewarded, Native };
enum class LoadFailure { NoFill, NetworkError, InvalidRequest, InternalError };
// Watch: to the end (a video's reward comes with it); Close: the close button after a while;
// Click: a click on the ad, then back and closed at the end; Skip: the skip button of a video;
// Stay: nothing, the ad stays up until a scenario step or a click on its close button.
enum class ViewerAction { Watch, Close, Click, Skip, Stay };

[[nodiscard]] std::string_view NameOf(Network network);
[[nodiscard]] std::string_view NameOf(Format format);
[[nodiscard]] std::string_view NameOf(LoadFailure failure);
[[nodiscard]] std::string_view NameOf(ViewerAction action);

[[nodiscard]] std::optional<Network> ParseNetwork(std::string_view name);
[[nodiscard]] std::optional<Format> ParseFormat(std::string_view name);
[[nodiscard]] std::optional<LoadFailure> ParseLoadFailure(std::string_view name);
[[nodiscard]] std::optional<ViewerAction> ParseViewerAction(std::string_view name);

// The text the network's own SDK gives for a failed load.
[[nodiscard]] std::string ErrorText(Network network, LoadFailure failure);

}  // namespace sdk::ads
