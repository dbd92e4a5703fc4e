#include "engine/scene/object_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/prefetch.h"

namespace motorcade {
namespace {

bool Aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Every size and alignment, from the blocks or the general heap, gets memory it can fill, aligned
// as asked, and gives it back (the sanitizer build checks the bounds and the matching free).
TEST(ObjectMemory, ServesEverySizeAlignedAndTakesItBack) {
  struct Case {
    std::size_t bytes;
    std::size_t alignment;
  };
  const Case cases[] = {{1, 16},   {48, 16},   {64, 64},   {65, 16},  {200, 64},
                        {1024, 64}, {1025, 16}, {4000, 64}, {96, 128}, {2048, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes << " bytes aligned to " << c.alignment);
    std::vector<void*> held;
    for (int i = 0; i < 40; ++i) {
      void* p = ObjectMemory::Allocate(c.bytes, c.alignment);
      ASSERT_TRUE(Aligned(p, c.alignment));
      std::memset(p, 0xAB, c.bytes);
      held.push_back(p);
    }
    for (void* p : held) ObjectMemory::Free(p, c.bytes, c.alignment);
  }
}

// Objects of one size lie side by side in creation order, each on its own cache lines, and a
// freed one is the next handed out of its size.
TEST(ObjectMemory, PacksOneSizeTogetherAndReusesWhatWasFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer build takes every object from the general heap";
#endif
  constexpr std::size_t kBytes = 300;  // served in slots of five cache lines
  constexpr std::size_t kSlot = 5 * kCacheLine;
  // Slots of this size freed by earlier tests in the same process are served first (last freed,
  // first served): taking a thousand first leaves what follows to come from fresh blocks.
  std::vector<char*> taken;
  for (int i = 0; i < 1000; ++i) {
    taken.push_back(static_cast<char*>(ObjectMemory::Allocate(kBytes, 16)));
  }
  std::vector<char*> made;
  for (int i = 0; i < 20; ++i) {
    made.push_back(static_cast<char*>(ObjectMemory::Allocate(kBytes, 16)));
  }
  int adjacent = 0;
  for (std::size_t i = 1; i < made.size(); ++i) {
    EXPECT_TRUE(Aligned(made[i], kCacheLine));
    if (made[i] - made[i - 1] == static_cast<std::ptrdiff_t>(kSlot)) ++adjacent;
  }
  EXPECT_GE(adjacent, 18) << "at most one step into a new block";

  ObjectMemory::Free(made[7], kBytes, 16);
  EXPECT_EQ(ObjectMemory::Allocate(kBytes, 64), made[7]) << "any alignment up to a line";
  ObjectMemory::Free(made[3], kBytes, 16);
  void* other = ObjectMemory::Allocate(200, 16);
  EXPECT_NE(other, made[3]) << "another size has slots of its own";
  ObjectMemory::Free(other, 200, 16);
  EXPECT_EQ(ObjectMemory::Allocate(kBytes - 40, 16), made[3]);
  for (char* p : made) ObjectMemory::Free(p, kBytes, 16);
  for (char* p : taken) ObjectMemory::Free(p, kBytes, 16);
}

}  // namespace
}  // namespace motorcade
