/*
 * Translates the ad enumerations to their text names and back, and supplies the error text of a
 * failed load. One table per enumeration serves both directions, so NameOf and the matching Parse
 * function cannot disagree. The error texts are found by position instead of by search.
 */
#include "sdk/ads/ad_kinds.hpp"

#include <array>
#include <utility>

namespace sdk::ads {
namespace {

template <class E, std::size_t N>
using Names = std::array<std::pair<E, std::string_view>, N>;

// A new enumerator needs a row in its table and a larger count in the type; without the row NameOf
// gives "?" and parsing its name fails.
constexpr Names<Network, 3> kNetworks{{
    {Network::AdMob, "admob"},
    {Network::Audience, "audience"},
    {Network::UnityAds, "unityads"},
}};
constexpr Names<Format, 4> kFormats{{
    {Format::Banner, "banner"},
    {Format::Interstitial, "interstitial"},
    {Format::Rewarded, "rewarded"},
    {Format::Native, "native"},
}};
constexpr Names<LoadFailure, 4> kFailures{{
    {LoadFailure::NoFill, "no_fill"},
    {LoadFailure::NetworkError, "network_error"},
    {LoadFailure::InvalidRequest, "invalid_request"},
    {LoadFailure::InternalError, "internal_error"},
}};
constexpr Names<ViewerAction, 5> kActions{{
    {ViewerAction::Watch, "watch"},
    {ViewerAction::Close, "close"},
    {ViewerAction::Click, "click"},
    {ViewerAction::Skip, "skip"},
    {ViewerAction::Stay, "stay"},
}};

template <class E, std::size_t N>
std::string_view Find(const Names<E, N>& names, E value) {
  for (const auto& [v, name] : names) {
    if (v == value) return name;
  }
  return "?";
}

// The match is exact, including case: "banner" gives Format::Banner, while "Banner" or an empty
// text gives nullopt.
template <class E, std::size_t N>
std::optional<E> Parse(const Names<E, N>& names, std::string_view text) {
  for (const auto& [v, name] : names) {
    if (name == text) return v;
  }
  return std::nullopt;
}

// What each SDK says, by failure kind (no fill, network error, invalid request, internal error).
constexpr std::array<std::array<std::string_view, 4>, 3> kErrorTexts{{
    {"No fill", "Network Error", "Invalid request", "Internal error"},
    {"No Fill", "Network Error", "Invalid placement id", "Internal Error"},
    {"NO_FILL: no ad available for this placement", "NETWORK_ERROR: request failed",
     "INVALID_ARGUMENT: unknown placement", "INTERNAL_ERROR: internal error"},
}};

}  // namespace

std::string_view NameOf(Network network) {
  return Find(kNetworks, network);
}
std::string_view NameOf(Format format) {
  return Find(kFormats, format);
}
std::string_view NameOf(LoadFailure failure) {
  return Find(kFailures, failure);
}
std::string_view NameOf(ViewerAction action) {
  return Find(kActions, action);
}

std::optional<Network> ParseNetwork(std::string_view name) {
  return Parse(kNetworks, name);
}
std::optional<Format> ParseFormat(std::string_view name) {
  return Parse(kFormats, name);
}
std::optional<LoadFailure> ParseLoadFailure(std::string_view name) {
  return Parse(kFailures, name);
}
std::optional<ViewerAction> ParseViewerAction(std::string_view name) {
  return Parse(kActions, name);
}

// The network's numeric value picks the row and the failure's the column, so both enumerations
// must keep the table's order. Values 1 and 2 give "Invalid placement id". There is no fallback as
// in Find, so both arguments must be declared enumerators.
std::string ErrorText(Network network, LoadFailure failure) {
  return std::string(
      kErrorTexts[static_cast<std::size_t>(network)][static_cast<std::size_t>(failure)]);
}

}  // namespace sdk::ads
