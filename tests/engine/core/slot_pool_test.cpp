#include "engine/core/slot_pool.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::SlotHandle;
using engine::SlotPool;

TEST(SlotPool, AReleasedSlotIsReusedAndEveryOldHandleToItStaysStale) {
  SlotPool<std::string> pool;
  SlotHandle first = pool.Take();
  pool[first.index] = "first";
  pool.Release(first.index);
  EXPECT_EQ(pool.Get(first), nullptr);

  SlotHandle second = pool.Take();
  EXPECT_EQ(second.index, first.index);  // the free slot comes back
  EXPECT_NE(second, first);
  ASSERT_NE(pool.Get(second), nullptr);
  EXPECT_EQ(*pool.Get(second), "");  // a fresh value, not the old one
  EXPECT_EQ(pool.Get(first), nullptr);

  // A release of an already free slot changes nothing, so it cannot stale a later owner twice.
  pool.Release(second.index);
  pool.Release(second.index);
  SlotHandle third = pool.Take();
  EXPECT_EQ(third.generation, second.generation + 1);

  EXPECT_FALSE(SlotHandle{}.IsSet());
  EXPECT_EQ(pool.Get(SlotHandle{}), nullptr);
  EXPECT_EQ(pool.Get(SlotHandle{12345, 1}), nullptr);
}

TEST(SlotPool, ValuesStayInPlaceWhileThePoolGrowsAndReleaseAllStalesEveryHandle) {
  SlotPool<int> pool;
  SlotHandle held = pool.Take();
  int* value = pool.Get(held);
  *value = 7;
  std::vector<SlotHandle> handles;
  for (int i = 0; i < 5000; ++i) handles.push_back(pool.Take());
  EXPECT_EQ(pool.Get(held), value);
  EXPECT_EQ(*value, 7);

  pool.ReleaseAll();
  EXPECT_EQ(pool.Get(held), nullptr);
  for (SlotHandle h : handles) EXPECT_FALSE(pool.IsAlive(h));
  // Every slot comes back with a later generation, so no handle made before comes back to life.
  handles.push_back(held);
  for (std::size_t i = 0; i < handles.size(); ++i) (void)pool.Take();
  for (SlotHandle h : handles) EXPECT_FALSE(pool.IsAlive(h));
  EXPECT_EQ(pool.size(), handles.size());
}

}  // namespace
