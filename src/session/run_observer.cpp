/*
 * Turns the differences between one frame and the next into events for the sink, and sums the same
 * changes into a summary of the level. AfterFrame drives it: a changed scene load count makes
 * StartLevel take a first snapshot, and each part of the frame is then compared with its snapshot,
 * which is renewed at once. Log lines go another way, sent by a listener as the engine logs them.
 * When a level is won or lost its summary is copied to finished_, and AfterFrame then follows just
 * toasts and menus until the next scene load.
 */
#include "session/run_observer.h"

#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/core/engine.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "hazards/track_triggers.h"
#include "hud/ui_manager.h"
#include "session/upgrade_prices.h"
#include "vehicles/car.h"
#include "vehicles/guard.h"
#include "vehicles/guard_area.h"

namespace motorcade {

// The listener holds this object's address, so the observer must stay in place for as long as the
// engine can log.
RunObserver::RunObserver(Engine& engine, Sink sink) : engine_(engine), sink_(std::move(sink)) {
  engine_.log().AddListener([this](const LogEntry& entry) {
    nlohmann::ordered_json data;
    data["text"] = entry.text;
    if (entry.level == LogLevel::Warning) data["warning"] = true;
    Emit("log", std::move(data));
  });
}

// With an empty sink the event is dropped, but the callers still keep the summary up to date.
void RunObserver::Emit(const std::string& type, nlohmann::ordered_json data) {
  if (sink_) sink_({engine_.time().frameCount(), engine_.time().time(), type, std::move(data)});
}

float RunObserver::progress() const {
  UIManager* ui = UIManager::instance.get();
  if (ui == nullptr || !ui->progressSlider) return 0;
  const Slider& s = *ui->progressSlider;
  // With a range of 1 to 5, a value of 3 gives (3 - 1) / (5 - 1) = 0.5. An empty range gives 0
  // instead of a division by zero.
  return s.maxValue() > s.minValue() ? (s.value() - s.minValue()) / (s.maxValue() - s.minValue())
                                     : 0.0f;
}

void RunObserver::StartLevel() {
  Scene& scene = engine_.scene();
  current_ = {};
  current_.buildIndex = engine_.activeBuildIndex();
  if (UIManager* ui = UIManager::instance.get(); ui != nullptr && ui->textLevel) {
    current_.label = ui->textLevel->text;
  }
  current_.result = "unfinished";
  ended_ = false;
  levelStart_ = engine_.time().time();
  // Wallet and upgrade levels are baselines: money and rows brought from an earlier level must not
  // count as picked up or bought in this one.
  lastWallet_ = engine_.store().GetFloat("Money");
  for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i)
    upgradeLevels_[i] = engine_.store().GetInt(kUpgradeKeys[i]);

  TrackCars();
  pickups_.clear();
  for (Money* m : scene.FindObjectsOfType<Money>()) {
    // The name is copied because the object may be gone by the time its pickup is reported.
    pickups_.push_back({&m->gameObject(), m->gameObject().name(), true});
  }
  areas_.clear();
  for (GuardArea* a : scene.FindObjectsOfType<GuardArea>()) areas_.emplace_back(a, a->isGuardHere);
  toasts_.clear();
  menus_.clear();
  if (UIManager* ui = UIManager::instance.get()) {
    const std::pair<const char*, const Ref<Image>*> toasts[] = {
        {"hangOn", &ui->hangOn}, {"damaged", &ui->damaged}, {"undamaged", &ui->undamaged},
        {"safe", &ui->safe},     {"perfect", &ui->perfect}, {"watchOut", &ui->watchOut}};
    for (const auto& [name, image] : toasts) {
      if (*image) {
        auto* player = (*image)->GetComponent<ClipPlayer>();
        // A toast already playing now is stored as such, so just its next start is reported. One
        // without a player stays at false and reports nothing.
        toasts_.push_back({{&(*image)->gameObject(), name, player && player->IsPlaying()}, player});
      }
    }
    for (const auto& [name, menu] :
         {std::pair{"failed", &ui->menuFailed}, std::pair{"success", &ui->menuSuccess}}) {
      if (*menu) menus_.push_back({*menu, name, (*menu)->activeInHierarchy()});
    }
  }
  nlohmann::ordered_json data;
  data["level"] = current_.buildIndex;
  data["label"] = current_.label;
  data["wallet"] = lastWallet_;
  Emit("level_start", std::move(data));
}

void RunObserver::TrackCars() {
  // Cars replaced by upgrades before the first press are picked up again here. A car keeps its
  // name once given; a new car takes the first of "Name", "Name#2", ... no other car has.
  std::vector<CarState> fresh;
  // New cars wait until all known ones are in the list with their names. Named in a single pass, a
  // new "Guard" listed before the known "Guard" would take the same name; this way it becomes
  // "Guard#2".
  std::vector<Car*> unnamed;
  for (Car* car : engine_.scene().FindObjectsOfType<Car>()) {
    bool known = false;
    for (const CarState& old : cars_) {
      if (old.car.get() == car) {
        fresh.push_back(old);
        known = true;
      }
    }
    if (!known) unnamed.push_back(car);
  }
  for (Car* car : unnamed) {
    const std::string& base = car->gameObject().name();
    std::string name = base;
    for (int n = 2; std::any_of(fresh.begin(), fresh.end(),
                                [&name](const CarState& c) { return c.name == name; });
         ++n) {
      name = base + "#" + std::to_string(n);
    }
    // Counting starts from the car's present state, so crashes it had before it was tracked are
    // not reported as hits.
    fresh.push_back({car, name, car->crashCount, car->isCrashed});
  }
  cars_ = std::move(fresh);
}

// Before the first press the autopilot (or a player) buys upgrade rows: each row bought is a
// level one higher in the store, charged at that row's price in the hub's tables.
void RunObserver::TrackPurchases(float wallet) {
  for (std::size_t i = 0; i < kUpgradeKeys.size(); ++i) {
    const int32_t level = engine_.store().GetInt(kUpgradeKeys[i]);
    const auto prices = UpgradePrices(static_cast<int>(i));
    // Going from level 1 to 3 buys rows 1 and 2, reported as levels 2 and 3. The lower bound of 0
    // keeps a negative stored level from indexing before the table.
    for (int32_t row = std::max(upgradeLevels_[i], 0); row < level; ++row) {
      const bool priced = prices && static_cast<std::size_t>(row) < prices->size();
      const int32_t price = priced ? (*prices)[static_cast<std::size_t>(row)] : 0;
      // A row without a known price still counts as bought; it adds 0 to the money spent and its
      // event has no "price".
      ++current_.upgradesBought;
      current_.moneySpent += price;
      nlohmann::ordered_json data;
      data["upgrade"] = kUpgradeNames[i];
      data["level"] = row + 1;
      if (priced) data["price"] = price;
      data["wallet"] = wallet;
      Emit("purchase", std::move(data));
    }
    upgradeLevels_[i] = level;
  }
}

void RunObserver::AfterFrame() {
  if (!engine_.hasScene()) return;
  // Load counts are compared because build indexes would miss the same level being loaded again.
  // The cars are cleared first, since TrackCars would otherwise carry old entries and their names
  // over.
  if (engine_.sceneLoadCount() != sceneSerial_) {
    sceneSerial_ = engine_.sceneLoadCount();
    cars_.clear();
    StartLevel();
  }
  // Menus and toasts keep coming after the level has ended (the result menu follows the end).
  for (auto& [toast, player] : toasts_) {
    const bool playing = player && player->IsPlaying();
    // Reports the change from stopped to playing, so a toast that plays for many frames gives one
    // event. The menus below work the same way.
    if (playing && !toast.state) {
      nlohmann::ordered_json data;
      data["toast"] = toast.name;
      Emit("toast", std::move(data));
    }
    toast.state = playing;
  }
  for (Watched& m : menus_) {
    const bool active = m.object && m.object->activeInHierarchy();
    if (active && !m.state) {
      nlohmann::ordered_json data;
      data["menu"] = m.name;
      Emit("menu", std::move(data));
    }
    m.state = active;
  }
  if (ended_) return;
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;

  if (!InputManager::IsMoving()) TrackCars();
  for (CarState& c : cars_) {
    Car* car = c.car.get();
    if (car == nullptr) continue;
    const int delta = car->crashCount - c.crashCount;
    if (delta > 0) {
      // A crash wall sets the count to the limit at once; the car has taken every one of them.
      const bool wall =
          car->isCrashed && !c.crashed && car->crashCount == car->maxCrash && delta > 1;
      // The summary adds the difference while the event carries the car's own total: a count going
      // from 1 to 3 adds 2 here and reports "hits" as 3.
      current_.hits[c.name] += delta;
      nlohmann::ordered_json data;
      data["car"] = c.name;
      data["hits"] = car->crashCount;
      data["max"] = car->maxCrash;
      if (wall) data["wall"] = true;
      Emit("hit", std::move(data));
    }
    c.crashCount = car->crashCount;
    if (car->isCrashed && !c.crashed) {
      if (dynamic_cast<Guard*>(car) != nullptr) ++current_.guardsLost;
      nlohmann::ordered_json data;
      data["car"] = c.name;
      Emit("wreck", std::move(data));
    }
    c.crashed = car->isCrashed;
  }

  // The wallet is read from the store only in frames with a pickup, and in the frames before the
  // first press, when purchases lower it; not in every frame of the drive.
  bool picked = false;
  // This pass just looks for a pickup that has gone inactive or been destroyed, and leaves the
  // states alone: the loop below needs them unchanged to report each one, with the wallet already
  // read.
  for (Watched& p : pickups_) picked = picked || (p.state && !(p.object && p.object->activeSelf()));
  const bool shopping = !InputManager::IsMoving();
  const float wallet = picked || shopping ? engine_.store().GetFloat("Money") : lastWallet_;
  if (shopping) TrackPurchases(wallet);
  for (Watched& p : pickups_) {
    const bool active = p.object && p.object->activeSelf();
    if (p.state && !active) {
      nlohmann::ordered_json data;
      data["pickup"] = p.name;
      data["wallet"] = wallet;
      Emit("pickup", std::move(data));
    }
    p.state = active;
  }
  // Just a rise counts as picked up: 50 to 60 adds 10, while a purchase taking 60 to 20 adds
  // nothing and makes 20 the new baseline.
  if (wallet > lastWallet_) current_.moneyPicked += wallet - lastWallet_;
  lastWallet_ = wallet;

  for (auto& [area, here] : areas_) {
    // A guard that was here after the last frame and is not now has joined the convoy. An area
    // that no longer exists reports nothing.
    if (area && here && !area->isGuardHere) {
      ++current_.guardsRecruited;
      nlohmann::ordered_json data;
      data["area"] = area->gameObject().name();
      Emit("recruit", std::move(data));
    }
    if (area) here = area->isGuardHere;
  }
  // Checked last, so that hits, wrecks and pickups of the deciding frame are in the summary before
  // it is copied. If both flags are set, the level counts as won.
  if (gm->levelSuccess || gm->levelFailed) {
    ended_ = true;
    current_.result = gm->levelSuccess ? "win" : "lose";
    current_.seconds = engine_.time().time() - levelStart_;
    current_.guardsLeft = 0;
    for (const Ref<Guard>& g : gm->listGuards) {
      if (g && !g->isCrashed) ++current_.guardsLeft;
    }
    nlohmann::ordered_json data;
    data["level"] = current_.buildIndex;
    data["result"] = current_.result;
    data["seconds"] = current_.seconds;
    data["money"] = current_.moneyPicked;
    data["guards_recruited"] = current_.guardsRecruited;
    data["guards_lost"] = current_.guardsLost;
    data["guards_left"] = current_.guardsLeft;
    Emit("level_end", std::move(data));
    finished_.push_back(current_);
  }
}

}  // namespace motorcade
