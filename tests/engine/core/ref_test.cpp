#include "engine/core/ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace motorcade {
namespace {

// The least an engine object needs to be referred to.
struct Thing {
  LifeToken life;
  [[nodiscard]] const LifeToken& lifeToken() const { return life; }
};

TEST(Ref, AnObjectMadeInTheCellAndPlaceOfADestroyedOneIsNotTheOldRefsTarget) {
  // The newest destroyed object's cell serves the next one; here it also takes the same address.
  std::optional<Thing> slot;
  slot.emplace();
  const Ref<Thing> old(&*slot);
  ASSERT_EQ(old.get(), &*slot);
  slot.reset();
  EXPECT_FALSE(old);
  slot.emplace();
  const Ref<Thing> fresh(&*slot);
  EXPECT_FALSE(old);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(fresh.get(), &*slot);
}

TEST(Ref, AnObjectExpiredBeforeItsDestructionLeavesEveryLaterObjectItsOwnLife) {
  auto expired = std::make_unique<Thing>();
  expired->life.Expire();  // as the scene does when it deletes a component
  EXPECT_FALSE(expired->life.Alive());
  expired.reset();
  // Were the cell given back twice, two of these would share it.
  std::vector<std::unique_ptr<Thing>> later;
  for (int i = 0; i < 4; ++i) later.push_back(std::make_unique<Thing>());
  std::vector<Ref<Thing>> refs;
  for (const auto& thing : later) refs.emplace_back(thing.get());
  for (std::size_t gone = 0; gone < later.size(); ++gone) {
    later[gone].reset();
    for (std::size_t i = 0; i < later.size(); ++i) {
      EXPECT_EQ(static_cast<bool>(refs[i]), i > gone)
          << "after destroying " << gone << ", ref " << i;
    }
  }
}

TEST(Ref, CopiesOfAnObjectLiveOnTheirOwnAndEmptyRefsAreEqual) {
  auto original = std::make_unique<Thing>();
  Thing copy = *original;
  const Ref<Thing> toCopy(copy);
  const Ref<Thing> toOriginal(original.get());
  const Ref<Thing> again = toOriginal;
  EXPECT_EQ(again, toOriginal);
  original.reset();
  EXPECT_FALSE(again);
  EXPECT_EQ(toCopy.get(), &copy);
  EXPECT_EQ(again, Ref<Thing>());
  EXPECT_EQ(Ref<Thing>(nullptr), Ref<Thing>());
  EXPECT_FALSE(LifeToken().Watch().Expired());
  EXPECT_TRUE(LifeWatch().Expired());
}

}  // namespace
}  // namespace motorcade
