// AdEvent: a class-wide event of the ad manager. Subscribers are callables kept until removed
// (each subscription has its own id); raising calls each subscriber once, in subscription order,
// with an empty sender and argument. A handler may subscribe or unsubscribe while it runs: the
// raise walks the list as it was when it started.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

class AdEvent {
 public:
  using Handler = std::function<void()>;

  int Subscribe(Handler handler) {
    handlers_.push_back({++lastId_, std::move(handler)});
    return lastId_;
  }
  void Unsubscribe(int id) {
    std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { handlers_.clear(); }
  void Raise() const {
    const std::vector<Entry> now = handlers_;
    for (const Entry& entry : now) entry.handler();
  }
  [[nodiscard]] std::size_t size() const { return handlers_.size(); }

 private:
  struct Entry {
    int id;
    Handler handler;
  };
  std::vector<Entry> handlers_;
  int lastId_ = 0;
};
