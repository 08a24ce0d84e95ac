// SlotPool: recycled slots with generation-checked handles, the one shape behind object
// identities (what Ref<T> follows), started routines and pending delayed calls.
//
// A slot is taken for a value and released when the value's life ends; releasing moves the
// slot's generation on, so every handle to the old value reads as stale from then on, even
// after the slot is taken again. Values are stored in fixed-size chunks that never move: a
// reference to a value stays good while the pool grows (a routine may start another routine
// while its own entry is held). Taking and releasing a slot allocates nothing once the pool has
// reached its size.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A handle to a slot: its index and the generation the slot had when the handle was made.
struct SlotHandle {
  static constexpr std::uint32_t kNoSlot = 0xffffffffu;

  std::uint32_t index = kNoSlot;
  std::uint32_t generation = 0;

  // True when the handle was made for a slot (it may be stale by now).
  [[nodiscard]] constexpr bool IsSet() const { return index != kNoSlot; }
  friend constexpr bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

template <class T>
class SlotPool {
 public:
  // Takes a free slot (a released one first) holding a fresh T.
  SlotHandle Take() {
    std::uint32_t index = 0;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = size_++;
      if ((index & kChunkMask) == 0) chunks_.push_back(std::make_unique<Chunk>());
    }
    Slot& slot = SlotAt(index);
    slot.value = T{};
    slot.alive = true;
    return {index, slot.generation};
  }

  // Ends the value's life in the slot: handles to it go stale and the slot can be taken again.
  // The value stays in place until then, so a caller may move what it still needs out of it.
  void Release(std::uint32_t index) {
    if (index >= size_) return;
    Slot& slot = SlotAt(index);
    if (!slot.alive) return;
    slot.alive = false;
    ++slot.generation;
    free_.push_back(index);
  }

  // The value the handle names, or null once its slot was released.
  [[nodiscard]] T* Get(SlotHandle handle) {
    if (handle.index >= size_) return nullptr;
    Slot& slot = SlotAt(handle.index);
    return slot.alive && slot.generation == handle.generation ? &slot.value : nullptr;
  }
  [[nodiscard]] const T* Get(SlotHandle handle) const {
    return const_cast<SlotPool*>(this)->Get(handle);
  }
  [[nodiscard]] bool IsAlive(SlotHandle handle) const { return Get(handle) != nullptr; }

  // The live handle of a slot index (for values that keep only their index).
  [[nodiscard]] SlotHandle HandleOf(std::uint32_t index) const {
    return {index, index < size_ ? SlotAt(index).generation : 0};
  }
  // The value in a slot that the caller knows to be taken.
  [[nodiscard]] T& operator[](std::uint32_t index) { return SlotAt(index).value; }
  [[nodiscard]] const T& operator[](std::uint32_t index) const { return SlotAt(index).value; }

  // Slots ever taken (live or free).
  [[nodiscard]] std::uint32_t size() const { return size_; }

  // Every slot released at once; generations go on, so no earlier handle comes back to life.
  // The values are left for the caller to drop in the order it needs (see ForEachAlive).
  void ReleaseAll() {
    for (std::uint32_t index = 0; index < size_; ++index) Release(index);
  }

  template <class F>
  void ForEachAlive(F&& visit) {
    for (std::uint32_t index = 0; index < size_; ++index) {
      Slot& slot = SlotAt(index);
      if (slot.alive) visit(index, slot.value);
    }
  }

 private:
  static constexpr std::uint32_t kChunkBits = 8;
  static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
  static constexpr std::uint32_t kChunkMask = kChunkSize - 1;

  struct Slot {
    T value{};
    // Starts at 1: a default handle (generation 0) never names a slot.
    std::uint32_t generation = 1;
    bool alive = false;
  };
  using Chunk = std::array<Slot, kChunkSize>;

  [[nodiscard]] Slot& SlotAt(std::uint32_t index) {
    return (*chunks_[index >> kChunkBits])[index & kChunkMask];
  }
  [[nodiscard]] const Slot& SlotAt(std::uint32_t index) const {
    return (*chunks_[index >> kChunkBits])[index & kChunkMask];
  }

  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<std::uint32_t> free_;
  std::uint32_t size_ = 0;
};

}  // namespace engine
