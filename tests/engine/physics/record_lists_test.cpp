#include "engine/physics/record_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace motorcade::physics_detail {
namespace {

struct Record {
  uint64_t id = 0;
};

std::vector<uint64_t> Ids(const std::vector<Record*>& list) {
  std::vector<uint64_t> ids;
  for (const Record* r : list) ids.push_back(r->id);
  return ids;
}

// Records joining a list, in any order, before, between and after its own, end up with them in
// creation order, each once: as a sort of the two lists together.
TEST(RecordLists, JoiningRecordsTakeTheirPlacesInCreationOrder) {
  std::vector<Record> records(200);
  for (std::size_t i = 0; i < records.size(); ++i) records[i].id = 10 * (i + 1);
  std::mt19937 rng(5);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Record*> shuffled;
    for (Record& r : records) shuffled.push_back(&r);
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    // Empty lists, a single joiner, all joining at once and the sizes between.
    const std::size_t listed = trial % 7 == 0 ? 0 : rng() % shuffled.size();
    const std::size_t joiningCount = trial % 5 == 0 ? 1 : rng() % (shuffled.size() - listed + 1);
    std::vector<Record*> list(shuffled.begin(), shuffled.begin() + listed);
    std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->id < b->id; });
    std::vector<Record*> joining(shuffled.begin() + listed,
                                 shuffled.begin() + listed + joiningCount);
    std::vector<uint64_t> expected = Ids(list);
    for (const Record* r : joining) expected.push_back(r->id);
    std::sort(expected.begin(), expected.end());

    ListJoining(list, joining);
    EXPECT_EQ(Ids(list), expected) << "trial " << trial;
    EXPECT_TRUE(joining.empty());
  }
}

}  // namespace
}  // namespace motorcade::physics_detail
