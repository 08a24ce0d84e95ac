// AdEvent: an SDK event that handlers subscribe to, the way the ad SDKs' events work: every
// subscription stays until it is removed, so subscribing twice delivers twice.
#pragma once

#include <functional>
#include <map>
#include <utility>

namespace sdk::ads {

template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  // Returns an id for Unsubscribe.
  int Subscribe(Handler handler) {
    int id = nextId_++;
    handlers_.emplace(id, std::move(handler));
    return id;
  }
  void Unsubscribe(int id) { handlers_.erase(id); }
  void Clear() { handlers_.clear(); }
  [[nodiscard]] std::size_t count() const { return handlers_.size(); }

  void Invoke(Args... args) const {
    // A copy: a handler may subscribe, unsubscribe or destroy the ad.
    auto handlers = handlers_;
    for (auto& [id, handler] : handlers) handler(args...);
  }

 private:
  std::map<int, Handler> handlers_;
  int nextId_ = 1;
};

}  // namespace sdk::ads
