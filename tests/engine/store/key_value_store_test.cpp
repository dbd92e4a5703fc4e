// The rules every store keeps, checked on the store on disk and on the in-memory store that the
// game's tests use, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "support/temp_folder.h"

namespace motorcade {
namespace {

// One store implementation under test. PrintTo makes GoogleTest show the name in its output, where
// it would otherwise dump the raw bytes of the struct.
struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<KeyValueStore>(const TempFolder&)> open;
  friend void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }
};

// Opens a fresh store for each test and each kind. The member order matters: folder_ is built
// first because the store is opened in it, and is destroyed last, so the database is closed before
// its folder is removed.
class KeyValueStoreTest : public testing::TestWithParam<StoreKind> {
 protected:
  TempFolder folder_;
  std::unique_ptr<KeyValueStore> store_ = GetParam().open(folder_);
};

// The stored type is part of the value. Reading with the getter of the other type gives 0, exactly
// as a missing key does, and HasKey tells those two situations apart.
TEST_P(KeyValueStoreTest, IntsAndFloatsAreKeptApartAndMissingKeysReadZero) {
  KeyValueStore& store = *store_;
  EXPECT_FALSE(store.HasKey("Money"));
  EXPECT_EQ(store.GetInt("Money"), 0);
  EXPECT_EQ(store.GetFloat("Money"), 0.0f);

  store.SetInt("MaxLevelIndex", 3);
  store.SetFloat("Money", 3.0f);  // a whole float must stay a float
  EXPECT_TRUE(store.HasKey("MaxLevelIndex"));
  EXPECT_TRUE(store.HasKey("Money"));
  EXPECT_EQ(store.GetInt("MaxLevelIndex"), 3);
  EXPECT_EQ(store.GetFloat("MaxLevelIndex"), 0.0f);
  EXPECT_EQ(store.GetFloat("Money"), 3.0f);
  // The value is 3.0f, yet GetInt gives 0 and not 3: there is no conversion between the types.
  EXPECT_EQ(store.GetInt("Money"), 0);

  // A write replaces the value and its type.
  store.SetFloat("MaxLevelIndex", 1.5f);
  EXPECT_EQ(store.GetInt("MaxLevelIndex"), 0);
  EXPECT_EQ(store.GetFloat("MaxLevelIndex"), 1.5f);
  store.SetInt("Money", -7);
  EXPECT_EQ(store.GetInt("Money"), -7);
  EXPECT_EQ(store.GetFloat("Money"), 0.0f);
}

TEST_P(KeyValueStoreTest, ExtremeValuesReadBackExactly) {
  KeyValueStore& store = *store_;
  const int32_t ints[] = {INT32_MIN, -1, 0, INT32_MAX};
  // These are the edges of the type: both ends of its range, negative zero, the smallest subnormal
  // and a fraction with no exact binary form. 16777217 is 2^24 + 1, which does not fit a float's
  // 24 significant bits, so the literal is already rounded to 16777216 before it is stored.
  const float floats[] = {-FLT_MAX, -0.0f,       std::numeric_limits<float>::denorm_min(),
                          0.1f,     16777217.0f, FLT_MAX};
  for (int32_t value : ints) {
    store.SetInt("i", value);
    EXPECT_EQ(store.GetInt("i"), value);
  }
  for (float value : floats) {
    store.SetFloat("f", value);
    EXPECT_EQ(store.GetFloat("f"), value);
    // -0.0f == 0.0f is true, so the comparison above cannot notice a lost sign.
    EXPECT_EQ(std::signbit(store.GetFloat("f")), std::signbit(value)) << value;
  }
}

TEST_P(KeyValueStoreTest, AnyTextIsAKeyOfItsOwn) {
  KeyValueStore& store = *store_;
  // Each key catches a way to mix up text: the empty key, letter case, bytes outside ASCII, quotes
  // that would break SQL built by joining strings, and an embedded zero byte. "a" and "a\0b"
  // become one key if the text is cut at the zero, and the explicit length 3 keeps it in the
  // string.
  const std::string keys[] = {
      "",
      "Up_SpeedLevel",
      "up_speedlevel",
      "Para \xC3\xBC\xC3\xA7 \xF0\x9F\x9A\x93",  // "Para üç 🚓"
      "'); DROP TABLE motorcade_values; --",
      "a",
      std::string("a\0b", 3),
      std::string(10000, 'k'),
  };
  // All keys are written before the first is read. If two of them collided, the later write would
  // replace the earlier number and the second loop would report it.
  for (size_t i = 0; i < std::size(keys); ++i) store.SetInt(keys[i], static_cast<int32_t>(i + 1));
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(store.GetInt(keys[i]), static_cast<int32_t>(i + 1)) << "key #" << i;
  }
  // Its data pointer is null, which a store must not mistake for a missing key; it reads the 1
  // written for keys[0].
  EXPECT_EQ(store.GetInt(std::string_view{}), 1);  // a view with no data is the empty key
  EXPECT_FALSE(store.HasKey("b"));
}

TEST_P(KeyValueStoreTest, NonFiniteFloatsAreRefusedAndTheOldValueKept) {
  KeyValueStore& store = *store_;
  store.SetFloat("Money", 250.0f);
  // NaN and both infinities have to be turned away before anything is written, so 250 is checked
  // again after each attempt.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    try {
      store.SetFloat("Money", bad);
      ADD_FAILURE() << bad << " was stored";
    } catch (const StoreError& error) {
      // The message quotes the key, so a failure can be traced to the value that caused it.
      EXPECT_NE(std::string(error.what()).find("\"Money\""), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("not a finite number"), std::string::npos);
    }
    EXPECT_EQ(store.GetFloat("Money"), 250.0f);
  }
  // A refused write to a new key must not leave the key behind with a zero in it.
  EXPECT_THROW(store.SetFloat("Fresh", std::numeric_limits<float>::quiet_NaN()), StoreError);
  EXPECT_FALSE(store.HasKey("Fresh"));
}

// A transaction keeps all of its writes or none: committed, rolled back, left by an exception,
// and with a scope nested inside it (which joins the outer one).
TEST_P(KeyValueStoreTest, TransactionsKeepAllOfTheirWritesOrNone) {
  KeyValueStore& store = *store_;
  store.SetInt("Up_SpeedLevel", 1);
  store.SetFloat("Money", 100.0f);
  // Two writes that belong together, a level gained and money spent. Keeping one without the other
  // is what a transaction has to prevent.
  const auto purchase = [&store](int32_t level, float money) {
    store.SetInt("Up_SpeedLevel", level);
    store.SetFloat("Money", money);
  };
  {
    StoreTransaction t(store);
    purchase(2, 80.0f);
    EXPECT_EQ(store.GetInt("Up_SpeedLevel"), 2) << "a transaction reads its own writes";
    t.Commit();
  }
  EXPECT_EQ(store.GetInt("Up_SpeedLevel"), 2);
  EXPECT_EQ(store.GetFloat("Money"), 80.0f);
  {
    // Commit is not called, so the destructor rolls both writes back and the values stay at 2 and
    // 80.
    StoreTransaction t(store);
    purchase(3, 50.0f);
  }
  EXPECT_EQ(store.GetInt("Up_SpeedLevel"), 2) << "left without a commit";
  EXPECT_EQ(store.GetFloat("Money"), 80.0f);
  try {
    StoreTransaction t(store);
    store.SetInt("Up_SpeedLevel", 3);
    // Throws before Commit is reached. Unwinding destroys t, which rolls back the level write that
    // had already succeeded.
    store.SetFloat("Money", std::numeric_limits<float>::quiet_NaN());
    t.Commit();
  } catch (const StoreError&) {
  }
  EXPECT_EQ(store.GetInt("Up_SpeedLevel"), 2) << "the wallet's refused write drops the level too";
  {
    StoreTransaction outer(store);
    {
      StoreTransaction inner(store);
      purchase(4, 10.0f);
      // Committing the inner scope makes nothing permanent by itself; level 4 lasts only if the
      // outer scope commits, and here it does not.
      inner.Commit();
    }
    EXPECT_TRUE(store.inTransaction()) << "the inner commit waits for the outer one";
  }
  EXPECT_EQ(store.GetInt("Up_SpeedLevel"), 2) << "the outer scope rolled back";
  EXPECT_FALSE(store.HasKey("Fresh"));
  // Shows that the rollback left no transaction open that would swallow later writes.
  store.SetInt("Fresh", 1);
  EXPECT_EQ(store.GetInt("Fresh"), 1) << "writes after the transactions commit on their own";
}

// Runs each test above once per store. The last lambda puts the kind's name in the test name, so a
// failure shows which store broke the rule.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreTest,
    testing::Values(StoreKind{"Sqlite",
                              [](const TempFolder& folder) -> std::unique_ptr<KeyValueStore> {
                                return std::make_unique<SqliteStore>(folder.path() /
                                                                     "motorcade.db");
                              }},
                    StoreKind{"Memory",
                              [](const TempFolder&) -> std::unique_ptr<KeyValueStore> {
                                // Needs no folder, so the argument is ignored.
                                return std::make_unique<MemoryStore>();
                              }}),
    [](const testing::TestParamInfo<StoreKind>& info) { return info.param.name; });

}  // namespace
}  // namespace motorcade
