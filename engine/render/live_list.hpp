// LiveList: the components of one kind that are on and drawable right now (enabled, on an
// active object), so the draw pass walks exactly those instead of searching every object. A
// member knows its own place, so joining and leaving cost the same for ten objects or ten
// thousand.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// A member's place in its list; a copied component starts outside any list.
struct LiveSlot {
  int index = -1;
  LiveSlot() = default;
  LiveSlot(const LiveSlot&) {}
  LiveSlot& operator=(const LiveSlot&) { return *this; }
};

template <class T, LiveSlot T::*Slot>
class LiveList {
 public:
  void Add(T* item) {
    LiveSlot& slot = item->*Slot;
    if (slot.index >= 0) return;
    slot.index = static_cast<int>(items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    LiveSlot& slot = item->*Slot;
    if (slot.index < 0) return;
    T* last = items_.back();
    items_[static_cast<std::size_t>(slot.index)] = last;
    (last->*Slot).index = slot.index;
    items_.pop_back();
    slot.index = -1;
  }
  [[nodiscard]] const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
