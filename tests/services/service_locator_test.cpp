/*
 * Exercises a process-wide registry that maps a type to one shared object, with the conversion to
 * the requested type judged at lookup. One table drives most of it: each row empties the registry,
 * arranges its entries, then looks up a type through a helper that turns the locator's two
 * exceptions into a plain value. The remaining tests cover how long an entry keeps its object
 * alive, and the creation of the binder component by its registered name.
 */
#include "services/service_locator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/scene/component.h"
#include "game_components.h"
#include "services/services_binder.h"

namespace motorcade {
namespace {

using ::testing::HasSubstr;

// The virtual destructors make these types polymorphic, so an object's real class can be found at
// run time through a pointer to a base. The row that registers a Haptics pointer and resolves
// Audio needs this, because those two types are unrelated statically.
struct Audio {
  virtual ~Audio() = default;
};
struct Haptics {
  virtual ~Haptics() = default;
};
// Haptics first, so the Audio part of a StudioAudio sits at another address than the object.
struct StudioAudio : Haptics, Audio {};
struct Clock {
  virtual ~Clock() = default;
};
struct WallClock : Clock {};
// Has no virtual function, so a pointer to it carries no run-time type to convert through.
struct PlainNumber {
  int value = 0;
};

// kNone is a successful lookup whose entry holds a null pointer; kNotFound means there is no entry
// for the type.
enum class Outcome { kObject, kNone, kNotFound, kInvalidConversion };

struct Resolved {
  Outcome outcome;
  const void* object = nullptr;  // the T part handed back
  std::string message;
};

// Gives lookups of different types one signature, so the table can store Attempt<Audio> next to
// Attempt<int>. An exception of another type is not caught here and fails the test.
template <class T>
Resolved Attempt() {
  try {
    const std::shared_ptr<T> found = ServiceLocator::Resolve<T>();
    return {found ? Outcome::kObject : Outcome::kNone, found.get(), ""};
  } catch (const ServiceNotFoundError& e) {
    return {Outcome::kNotFound, nullptr, e.what()};
  } catch (const InvalidServiceConversionError& e) {
    return {Outcome::kInvalidConversion, nullptr, e.what()};
  }
}

class ServiceLocatorTest : public ::testing::Test {
 protected:
  // The entries are static state shared by the whole process. Clearing before and after keeps out
  // what another test left and leaves nothing behind for the next one.
  void SetUp() override { ServiceLocator::Reset(); }
  void TearDown() override { ServiceLocator::Reset(); }
};

TEST_F(ServiceLocatorTest, RegisterResolveAndReset) {
  const auto x = std::make_shared<StudioAudio>();
  const auto y = std::make_shared<StudioAudio>();
  const auto wall = std::make_shared<WallClock>();
  // The conversion to Audio* moves the address to the Audio part. Comparing x.get() directly as a
  // void pointer would give the start of the object and fail to match.
  const Audio* xAsAudio = x.get();
  const Audio* yAsAudio = y.get();

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<Resolved()> act;
    Outcome outcome;
    const void* object;  // for kObject
    // Fragments the exception text must contain; with an empty list the text is not examined.
    std::vector<std::string> messageNames;
  };
  const std::vector<Case> cases = {
      {"a later registration replaces the earlier one",
       [&] {
         ServiceLocator::Register<Audio>(x);
         ServiceLocator::Register<Audio>(y);
       },
       Attempt<Audio>,
       Outcome::kObject,
       yAsAudio,
       {}},
      {"a derived object is found under the base it was registered under",
       [&] { ServiceLocator::Register<Audio>(x); },
       Attempt<Audio>,
       Outcome::kObject,
       xAsAudio,
       {}},
      {"...and not under its own type",
       [&] { ServiceLocator::Register<Audio>(x); },
       Attempt<StudioAudio>,
       Outcome::kNotFound,
       nullptr,
       {"motorcade::(anonymous namespace)::StudioAudio"}},
      {"held through one interface, found under another it implements",
       [&] { ServiceLocator::Register<Audio>(std::shared_ptr<Haptics>(x)); },
       Attempt<Audio>,
       Outcome::kObject,
       xAsAudio,
       {}},
      {"no object is none, not an error",
       [] { ServiceLocator::Register<Audio>(nullptr); },
       Attempt<Audio>,
       Outcome::kNone,
       nullptr,
       {}},
      {"an empty pointer is none too",
       [] { ServiceLocator::Register<Audio>(std::shared_ptr<StudioAudio>()); },
       Attempt<Audio>,
       Outcome::kNone,
       nullptr,
       {}},
      {"an object of an unrelated class is refused",
       [&] { ServiceLocator::Register<Audio>(wall); },
       Attempt<Audio>,
       Outcome::kInvalidConversion,
       nullptr,
       {"Audio'", "WallClock'"}},
      {"an object held through a base is refused when its own type is no T",
       [&] {
         // The object really is a plain Clock, so the downcast has to fail. The colons in the
         // expected "::Clock'" keep the text "WallClock'" from satisfying that fragment as well.
         ServiceLocator::Register<WallClock>(std::shared_ptr<Clock>(std::make_shared<Clock>()));
       },
       Attempt<WallClock>,
       Outcome::kInvalidConversion,
       nullptr,
       {"WallClock'", "::Clock'"}},
      {"a value that is not a class object is refused",
       [] { ServiceLocator::Register<Audio>(std::make_shared<PlainNumber>()); },
       Attempt<Audio>,
       Outcome::kInvalidConversion,
       nullptr,
       {"PlainNumber'"}},
      {"Reset removes every entry",
       [&] {
         ServiceLocator::Register<Audio>(x);
         ServiceLocator::Register<Clock>(wall);
         ServiceLocator::Reset();
       },
       Attempt<Audio>,
       Outcome::kNotFound,
       nullptr,
       {"Audio'"}},
      {"nothing registered", [] {}, Attempt<int>, Outcome::kNotFound, nullptr, {"'int'"}},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs once for the whole table, so each row needs its own reset to be independent of
    // the rows before it.
    ServiceLocator::Reset();
    c.arrange();
    const Resolved first = c.act();
    EXPECT_EQ(first.outcome, c.outcome) << first.message;
    if (c.outcome == Outcome::kObject) {
      EXPECT_EQ(first.object, c.object);
    }
    for (const std::string& name : c.messageNames) EXPECT_THAT(first.message, HasSubstr(name));
    // A failed or successful lookup changes nothing: the same answer a second time.
    EXPECT_EQ(c.act().outcome, first.outcome);
  }
}

TEST_F(ServiceLocatorTest, AnEntryKeepsItsObjectAliveUntilReplaced) {
  auto audio = std::make_shared<StudioAudio>();
  const std::weak_ptr<StudioAudio> watch = audio;
  // Moving leaves the registry with the only owning pointer, so the weak pointer shows exactly
  // what the entry does. A copy would keep the object alive past the replacement below.
  ServiceLocator::Register<Audio>(std::move(audio));
  EXPECT_FALSE(watch.expired());
  ServiceLocator::Register<Audio>(nullptr);
  EXPECT_TRUE(watch.expired());
}

TEST(ServicesBinder, SceneFilesCanCreateIt) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  const ComponentType* type = registry.Find("ServicesBinder");
  ASSERT_NE(type, nullptr);
  const std::unique_ptr<Component> binder = type->create();
  // Finding the name is not enough: the cast proves that the factory behind it builds this class.
  EXPECT_NE(dynamic_cast<ServicesBinder*>(binder.get()), nullptr);
}

}  // namespace
}  // namespace motorcade
