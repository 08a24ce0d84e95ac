/*
 * Accepts or refuses links by their scheme and the character after it, logging each refused link
 * once.
 */
#include "houseads/web_link.hpp"

#include <string>

#include "engine/platform/log.hpp"

namespace houseads {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsWebLink(std::string_view link) {
  for (std::string_view scheme : {std::string_view("http://"), std::string_view("https://")}) {
    if (!StartsWithNoCase(link, scheme)) continue;
    const std::string_view rest = link.substr(scheme.size());
    return !rest.empty() && rest.front() != '/';
  }
  return false;
}

bool LinkCheck::Fetchable(std::string_view link) {
  if (IsWebLink(link)) return true;
  // The insert succeeds only for a link not seen before; an empty link is refused silently.
  if (!link.empty() && state.logged.emplace(link).second) {
    engine::Debug::Log("house ad link refused (not http or https): " + std::string(link));
  }
  return false;
}

}  // namespace houseads
