#include "economy/upgrade_manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "effects/camera_controller.h"
#include "effects/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/core/float_text.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "hud/ui_manager.h"
#include "vehicles/guard.h"
#include "vehicles/guard_manager.h"
#include "vehicles/president.h"

namespace motorcade {
namespace {

constexpr const char* kWalletKey = "Money";
constexpr const char* kSpeedKey = "Up_SpeedLevel";
constexpr const char* kGuardKey = "Up_GuardLevel";
constexpr const char* kPresidentKey = "Up_PresidentLevel";
constexpr const char* kMoneyKey = "Up_MoneyLevel";

// The price of a tile the wallet can pay reads white; one it cannot, red.
constexpr Color kAffordablePrice{1, 1, 1, 1};
constexpr Color kUnaffordablePrice{1, 0.32f, 0.28f, 1};

KeyValueStore& Store() {
  return Engine::Current().store();
}

// Rows bought of one upgrade. A negative value can only come from a damaged store; it counts as
// nothing bought, so no table is ever indexed below its start.
int32_t StoredLevel(const char* key) {
  return std::max(Store().GetInt(key), 0);
}

// The row in force at stored level `level` (at least 1), or null for an empty table. A level
// beyond the table (a table shortened after levels were bought) applies the last row, as if
// the upgrade were maxed.
template <class Row>
const Row* RowInForce(const std::vector<Row>& table, int32_t level) {
  if (table.empty()) return nullptr;
  const auto index = std::min<std::size_t>(static_cast<std::size_t>(level) - 1, table.size() - 1);
  return &table[index];
}

// The health bar's width (UI units) at stored level `level`: wider by 2 a level bought. A level
// near the int limit (a hand-edited store) gives the widest bar whose sum does not overflow.
int32_t BarWidth(int32_t level) {
  return std::min(level, (INT32_MAX - 100) / 2) * 2 + 100;
}

Button* ButtonOf(const Ref<Image>& image) {
  return image ? image->gameObject().GetComponent<Button>() : nullptr;
}

Text* LabelOf(const Ref<Image>& image, int child) {
  if (!image || image->transform().childCount() <= child) return nullptr;
  return image->transform().GetChild(child)->gameObject().GetComponent<Text>();
}

}  // namespace

UpgradeManager::Offer UpgradeManager::NextOffer(Upgrades upgrade) const {
  const auto offer = [](const char* key, const auto& table) {
    Offer o;
    o.key = key;
    o.level = StoredLevel(key);
    o.maxed = static_cast<std::size_t>(o.level) >= table.size();
    if (!o.maxed) o.price = table[static_cast<std::size_t>(o.level)].money;
    return o;
  };
  switch (upgrade) {
    case Upgrades::Speed:
      return offer(kSpeedKey, speedLevels);
    case Upgrades::Guards:
      return offer(kGuardKey, guardLevels);
    case Upgrades::President:
      return offer(kPresidentKey, presidentLevels);
    case Upgrades::Money:
      return offer(kMoneyKey, moneyLevels);
    default:
      return {};
  }
}

void UpgradeManager::Upgrade(Upgrades upgrades) {
  const Offer offer = NextOffer(upgrades);
  if (offer.key == nullptr || offer.maxed) return;
  // The panel disables what the wallet cannot pay; a call from anywhere else must not drive
  // the wallet below zero either.
  const float wallet = Store().GetFloat(kWalletKey);
  if (wallet < static_cast<float>(offer.price)) return;

  // The level bought and the price paid reach the store together, or neither does.
  StoreTransaction purchase(Store());
  Store().SetInt(offer.key, offer.level + 1);
  Store().SetFloat(kWalletKey, wallet - static_cast<float>(offer.price));
  purchase.Commit();
  SoundEffects::Play(SoundEffects::Cue::Purchase);
  SetGameValues(upgrades == Upgrades::Guards);
  SetUIValues();
}

void UpgradeManager::SetGameValues(bool isGuardUpgrading) {
  GameManager* hub = GameManager::instance.get();
  if (hub == nullptr) return;

  if (const int32_t g = StoredLevel(kGuardKey); g >= 1) {
    if (const Up_Guards* row = RowInForce(guardLevels, g)) {
      SetNewGuards(static_cast<int>(row - guardLevels.data()), isGuardUpgrading);
      hub->guardMaxCrash = row->health;
      hub->guardHeathBarWidth = BarWidth(g);
      GuardManager::SetBarWidths();
    }
  }
  if (const int32_t s = StoredLevel(kSpeedKey); s >= 1) {
    if (const Up_Speed* row = RowInForce(speedLevels, s)) hub->convoySpeed = row->val + 5;
  }
  if (const int32_t p = StoredLevel(kPresidentKey); p >= 1) {
    if (const Up_President* row = RowInForce(presidentLevels, p)) {
      SetNewPresident(static_cast<int>(row - presidentLevels.data()));
      if (President* car = hub->president.get()) {
        car->maxCrash = row->health;
        car->healthBarWidth = BarWidth(p);
        car->SetHealthBarWidth();
      }
    }
  }
  if (const int32_t m = StoredLevel(kMoneyKey); m >= 1) {
    if (const Up_Money* row = RowInForce(moneyLevels, m)) hub->increaseMoney = row->val * 5;
  }
  hub->FindGuardPositions();
}

void UpgradeManager::SetNewGuards(int levelIndex, bool isUpgrading) {
  GameManager& hub = *GameManager::instance;
  const TemplateRef& tmpl = guardLevels[static_cast<std::size_t>(levelIndex)].guard;
  if (!tmpl) return;  // nothing to clone: the guards stay as they are

  // The loop walks a copy while the hub's list shrinks.
  const std::vector<Ref<Guard>> snapshot = hub.listGuards;
  for (const Ref<Guard>& old : snapshot) {
    Guard* g = old.get();
    if (g == nullptr) continue;
    // The clone takes the old guard's place in the tree: every guard handled so far has left
    // the list, so its first entry is this guard (a parked guard stays under its area).
    Transform* parent = g->transform().parent();
    if (!hub.listGuards.empty()) {
      if (Guard* first = hub.listGuards.front().get()) parent = first->transform().parent();
    }
    GameObject& clone = g->scene().Instantiate(*tmpl, parent);

    const Vec3 position = g->transform().position();
    const Vec3 scale = g->transform().localScale();
    const Vec3 euler = g->transform().eulerAngles();
    const bool canFollow = g->canFollow;
    const bool isInGuardPos = g->isInGuardPos;
    const Ref<GuardPos> slot = g->guardPosPoint;

    if (auto it = std::find(hub.listGuards.begin(), hub.listGuards.end(), old);
        it != hub.listGuards.end())
      hub.listGuards.erase(it);
    // Untagged at once so that tag searches made before the end of the frame miss it.
    g->gameObject().SetTag("Untagged");
    g->scene().Destroy(g->gameObject());

    Guard* fresh = clone.GetComponent<Guard>();
    if (fresh != nullptr) {
      fresh->isInGuardPos = isInGuardPos;
      fresh->canFollow = canFollow;
    }
    // A bought guard comes on a free body, where its old guard stood. It is not dropped from
    // above: a car's body has no weight and no solid shape, so nothing would bring it down but
    // its slot chase, which tips it nose-down towards the slot below it, and a parked guard
    // would float over the pavement until it is recruited.
    if (isUpgrading) {
      if (auto* body = clone.GetComponent<Rigidbody>()) {
        body->constraints = RigidbodyConstraints::None;
        body->drag = 0;
      }
    }
    clone.transform().SetPosition(position);
    clone.transform().SetLocalScale(scale);
    clone.transform().SetEulerAngles(euler);
    if (fresh != nullptr) fresh->guardPosPoint = slot;
  }
  hub.FindGuards();
}

void UpgradeManager::SetNewPresident(int levelIndex) {
  GameManager& hub = *GameManager::instance;
  const TemplateRef& tmpl = presidentLevels[static_cast<std::size_t>(levelIndex)].president;
  President* old = hub.president.get();
  if (!tmpl || old == nullptr) return;

  GameObject& clone = old->scene().Instantiate(*tmpl);
  const Vec3 position = old->transform().position();
  const Vec3 scale = old->transform().localScale();
  const Vec3 euler = old->transform().eulerAngles();
  // The old slot root stays until the end of the frame; untagged, it no longer answers the
  // slot lookup, which then finds the clone's root.
  if (GameObject* slots = hub.guardPositions.get()) slots->SetTag("Untagged");
  hub.guardPositions.reset();
  old->scene().Destroy(old->gameObject());

  clone.transform().SetPosition(position);
  clone.transform().SetLocalScale(scale);
  clone.transform().SetEulerAngles(euler);
  hub.president = clone.GetComponent<President>();
  if (Camera* cam = hub.cam.get()) {
    if (auto* rig = cam->gameObject().GetComponent<CameraController>()) rig->target = clone;
  }
}

void UpgradeManager::SetUIValues() {
  UIManager* hud = UIManager::instance.get();
  if (hud == nullptr) return;
  money = Store().GetFloat(kWalletKey);
  hud->MoneyControl();

  txtSpeedVal = LabelOf(hud->UpgradeSpeed, 0);
  txtSpeedMoney = LabelOf(hud->UpgradeSpeed, 1);
  txtGuardVal = LabelOf(hud->UpgradeGuards, 0);
  txtGuardMoney = LabelOf(hud->UpgradeGuards, 1);
  txtPresidentVal = LabelOf(hud->UpgradePresident, 0);
  txtPresidentMoney = LabelOf(hud->UpgradePresident, 1);
  txtMoneyVal = LabelOf(hud->UpgradeMoney, 0);
  txtMoneyMoney = LabelOf(hud->UpgradeMoney, 1);

  // Each call replaces the run-time listeners, so a tap buys one level however often the panel
  // was refreshed; actions authored on the buttons stay.
  const std::pair<const Ref<Image>*, Upgrades> buttons[] = {
      {&hud->UpgradeSpeed, Upgrades::Speed},
      {&hud->UpgradeGuards, Upgrades::Guards},
      {&hud->UpgradePresident, Upgrades::President},
      {&hud->UpgradeMoney, Upgrades::Money}};
  for (const auto& [image, upgrade] : buttons) {
    if (Button* button = ButtonOf(*image)) {
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this, upgrade = upgrade] { Upgrade(upgrade); });
    }
  }

  // A fresh store gets its four levels in one commit.
  const char* const levelKeys[] = {kSpeedKey, kGuardKey, kPresidentKey, kMoneyKey};
  if (std::any_of(std::begin(levelKeys), std::end(levelKeys),
                  [](const char* key) { return !Store().HasKey(key); })) {
    StoreTransaction firstLevels(Store());
    for (const char* key : levelKeys) {
      if (!Store().HasKey(key)) Store().SetInt(key, 0);
    }
    firstLevels.Commit();
  }

  for (const auto& [image, upgrade] : buttons) RefreshButton(*image, upgrade);
}

void UpgradeManager::RefreshButton(const Ref<Image>& image, Upgrades upgrade) {
  const Offer offer = NextOffer(upgrade);
  const auto row = static_cast<std::size_t>(offer.level);
  Text* value = nullptr;
  Text* price = nullptr;
  std::string valueText;
  const char* maxedText = "Max Level";
  switch (upgrade) {
    case Upgrades::Speed:
      value = txtSpeedVal.get(), price = txtSpeedMoney.get(), maxedText = "Max Speed";
      if (!offer.maxed) valueText.append("x").append(FloatText(speedLevels[row].val));
      break;
    case Upgrades::Guards:
      value = txtGuardVal.get(), price = txtGuardMoney.get();
      if (!offer.maxed) valueText = "Level " + guardLevels[row].level;
      break;
    case Upgrades::President:
      value = txtPresidentVal.get(), price = txtPresidentMoney.get();
      if (!offer.maxed) valueText = "Level " + std::to_string(presidentLevels[row].level);
      break;
    case Upgrades::Money:
      value = txtMoneyVal.get(), price = txtMoneyMoney.get();
      if (!offer.maxed) valueText = "x " + FloatText(moneyLevels[row].val);
      break;
    default:
      return;
  }

  Button* button = ButtonOf(image);
  if (!offer.maxed) {
    // Only ever disabled: while the panel shows, the wallet can only shrink.
    const bool affordable = money >= static_cast<float>(offer.price);
    if (!affordable && button != nullptr) button->interactable = false;
    if (value != nullptr) value->text = valueText;
    if (price != nullptr) {
      price->text = std::to_string(offer.price);
      price->color = affordable ? kAffordablePrice : kUnaffordablePrice;
    }
  } else {
    if (button != nullptr) button->interactable = false;
    if (value != nullptr) value->text = maxedText;
    // No price left to show: its plate goes too.
    if (Image* plate = price != nullptr ? price->GetComponent<Image>() : nullptr)
      plate->SetEnabled(false);
  }
}

void UpgradeManager::HideUpgradeUI() {
  UIManager* hud = UIManager::instance.get();
  if (hud == nullptr) return;
  for (const Ref<Image>* button :
       {&hud->UpgradeGuards, &hud->UpgradeMoney, &hud->UpgradePresident, &hud->UpgradeSpeed}) {
    if (*button) (*button)->gameObject().SetActive(false);
  }
}

}  // namespace motorcade
