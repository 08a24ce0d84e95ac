// Which promotion links the house ads fetch: only web addresses, http or https with a host. The
// lists come from downloaded documents, so a plain path, a file:// link or any other scheme is
// refused (it would read the local disk into the cache), with one log line naming the link.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace houseads {

// "http://host..." or "https://host..." (the scheme in either case).
[[nodiscard]] bool IsWebLink(std::string_view link);

class LinkCheck {
 public:
  struct State {
    // Refused links already logged: the widgets retry, the log names each link once.
    std::set<std::string, std::less<>> logged;
  };
  static State state;

  // IsWebLink; a link that is not one is logged the first time as "house ad link refused (not
  // http or https): " followed by the link. An empty link (no promotion) is refused silently.
  [[nodiscard]] static bool Fetchable(std::string_view link);
};

inline LinkCheck::State LinkCheck::state;

[[nodiscard]] inline bool FetchableLink(std::string_view link) {
  return LinkCheck::Fetchable(link);
}

}  // namespace houseads
