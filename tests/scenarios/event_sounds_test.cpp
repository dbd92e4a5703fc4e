// Whole levels of the real content: the events a player meets are heard, each through the
// level's event sounds.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "effects/sound_effects.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "scenario_support.h"

namespace motorcade::scenario {
namespace {

// The names of the clips the level's event sounds started, watched after every frame.
class SoundLog {
 public:
  void AfterFrame() {
    SoundEffects* effects = SoundEffects::instance.get();
    if (effects == nullptr) return;
    for (AudioSource* source : effects->gameObject().GetComponents<AudioSource>()) {
      uint64_t& seen = playCounts_[source];
      if (source->playCount() != seen && source->clip) started.insert(source->clip->name);
      seen = source->playCount();
    }
  }
  std::set<std::string> started;

 private:
  std::map<const AudioSource*, uint64_t> playCounts_;
};

std::set<std::string> SoundsOfALevel(InputSource& player, int level, RunOptions ro = {}) {
  TempDir data;
  SessionOptions so;
  so.contentDir = ContentDir();
  so.dataDir = data.path();
  GameSession session(so);
  session.Start(level);
  SoundLog log;
  PlayHeadless(session, ro, player, {}, [&](const RunObserver&) { log.AfterFrame(); });
  return log.started;
}

TEST(ScenarioSounds, AWonLevelSoundsItsPickupsHitsRecruitFinishAndMenu) {
  Autopilot autopilot(Autopilot::Options{});
  const auto heard = SoundsOfALevel(autopilot, 0);
  for (const char* cue : {"Coin", "ProtestorHit", "GuardHit", "NewGuard", "Finish", "MenuSuccess"})
    EXPECT_TRUE(heard.count(cue)) << cue << " was not heard";
}

TEST(ScenarioSounds, ALevelLostAtAWallSoundsTheCrashAndTheFailureMenu) {
  WallSeeker seeker;
  const auto heard = SoundsOfALevel(seeker, 0);
  EXPECT_TRUE(heard.count("CrashWall"));
  EXPECT_TRUE(heard.count("MenuFailed"));
  EXPECT_FALSE(heard.count("Finish"));
}

}  // namespace
}  // namespace motorcade::scenario
