/*
 * Runs a siren and horn from the F key: a short press steps the siren through off, lights and
 * lights with sound, while a longer one loops a clip until release. OnStart gathers the lamps and
 * lights, then OnFrame turns the lamps and tracks the key; mode, pressTime and horn carry a press
 * from frame to frame. CopLight blinks its own light in a sequence, and PoliceSpotlight switches
 * the emission of its own material copy.
 */
#include "effects/light_manager.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace motorcade {

namespace {

// Key states of LightManager::mode, compared exactly.
constexpr float kIdleAfterHold = 0;
constexpr float kTiming = 1;
constexpr float kHolding = 2;
constexpr float kIdleAfterClick = 3;

constexpr int32_t kSirenOff = 0;
constexpr int32_t kSirenLights = 1;
constexpr int32_t kSirenSound = 2;
constexpr int32_t kSirenModes = 3;

// At 60 turns a minute this gives 60 * 6 = 360 degrees a second.
constexpr float kDegreesPerSecondPerRpm = 6;  // 360 degrees a turn, 60 seconds a minute
constexpr float kFlashIntensity = 3;

}  // namespace

void LightManager::OnCreate() {
  Sound = GetComponent<AudioSource>();
}

void LightManager::OnStart() {
  LightList.clear();
  for (CopLight* lamp : GetComponentsInChildren<CopLight>()) LightList.emplace_back(lamp);
  engine().log().Log(std::to_string(LightList.size()));
  lights.clear();
  if (GameObject* parent = lightParent.get()) {
    for (Light* light : parent->GetComponentsInChildren<Light>()) lights.emplace_back(light);
  }
  SetLightsEnabled(false);
}

void LightManager::OnFrame() {
  const Engine& eng = engine();
  const auto now = static_cast<float>(eng.time().time());
  const float dt = eng.time().deltaTime();
  const Input& input = eng.input();
  DebugLog& log = engine().log();

  for (const Ref<CopLight>& ref : LightList) {
    CopLight* lamp = ref.get();
    if (lamp == nullptr) continue;
    // Rotation is tested first, so a lamp marked both rotation and flickering only turns; with the
    // siren off no branch applies.
    if (lamp->rotation && sirenMode == kSirenLights) {
      lamp->transform().RotateLocal(Vec3::Up(), rotationsPerMinute * kDegreesPerSecondPerRpm * dt);
    } else if (lamp->rotation && sirenMode == kSirenSound) {
      lamp->transform().RotateLocal(Vec3::Up(), rotationsPerMinute2 * kDegreesPerSecondPerRpm * dt);
    } else if (lamp->flickering && sirenMode == kSirenLights) {
      lamp->flicker = false;
    } else if (lamp->flickering && sirenMode == kSirenSound) {
      lamp->flicker = true;
    }
  }

  // pressTime is the moment a press becomes a hold: pressed at 10 with countDown 0.5, it is 10.5.
  // While horn is set a new press is ignored.
  if (input.KeyPressed(Key::F) && !horn) {
    mode = kTiming;
    pressTime = now + countDown;
  }

  // The click test comes before the hold test, so a release in the very frame the hold time is
  // reached still counts as a click.
  if (input.KeyReleased(Key::F) && !horn && mode == kTiming) {
    ++sirenMode;
    // Clicks go from 0 to 1 to 2, then 3 wraps to 0, the one step that also stops the sound.
    if (sirenMode == kSirenModes) {
      sirenMode = kSirenOff;
      if (Sound) Sound->Stop();
    }
    mode = kIdleAfterClick;
    horn = false;
    if (sirenMode == kSirenSound) {
      log.Log("You clicked twice!");
      PlayLooping(Siren2);
      SetLightsEnabled(true);
    } else if (sirenMode == kSirenLights) {
      log.Log("You clicked once!");
      SetLightsEnabled(true);
    } else {
      log.Log("Resetting lightmode");
      SetLightsEnabled(false);
    }
  }

  // Leaving kTiming makes this run once per press, so the clip is not restarted every frame.
  if (now >= pressTime && mode == kTiming) {
    mode = kHolding;
    horn = true;
    if (sirenMode == kSirenLights || sirenMode == kSirenSound) {
      PlayLooping(Siren1);
      log.Log("2nd siren");
    } else if (sirenMode == kSirenOff) {
      PlayLooping(Horn);
      log.Log("Horn");
    }
  }

  if (input.KeyReleased(Key::F) && horn && mode == kHolding) {
    horn = false;
    if (Sound) Sound->Stop();
    log.Log("Horn off");
    mode = kIdleAfterHold;
    // A hold leaves sirenMode alone, but its clip replaced the siren's on the shared source, so
    // sound mode has to start Siren2 again; lights mode goes back to silence.
    if (sirenMode == kSirenSound) {
      PlayLooping(Siren2);
      log.Log("2nd siren");
    }
  }
}

void LightManager::PlayLooping(const std::shared_ptr<const AudioClip>& clip) {
  AudioSource* source = Sound.get();
  if (source == nullptr) return;
  source->loop = true;
  source->clip = clip;
  source->Play();
}

void LightManager::SetLightsEnabled(bool enabled) {
  for (const Ref<Light>& light : lights) {
    if (light) light->SetEnabled(enabled);
  }
}

void CopLight::OnStart() {
  // Offset is applied once, so lamps given different offsets keep their spacing while OnFrame
  // turns them at one rate.
  transform().RotateLocal(Vec3::Up(), Offset);
  testLight = GetComponent<Light>();
  StartSequence(Flashing());
}

Sequence CopLight::Flashing() {
  if (!flickering) co_return;
  // The two waits add up before the first change: with delayFlicker 1 and speedFlicker 0.25 the
  // light goes dark at about 1.25 s, bright at 1.5 s and dark at 1.75 s.
  co_await WaitSeconds{delayFlicker};
  co_await WaitSeconds{speedFlicker};
  while (true) {
    if (testLight) testLight->intensity = 0;
    co_await WaitSeconds{speedFlicker};
    if (testLight) testLight->intensity = kFlashIntensity;
    engine().log().Log("Flicker");
    co_await WaitSeconds{speedFlicker};
  }
}

void PoliceSpotlight::OnStart() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (renderer == nullptr) return;
  // material() gives the renderer a copy of its own, so the glow shows on this spotlight only;
  // the copy is also the renderer's material from now on.
  static_cast<void>(renderer->material());
  // Read after material(), so that mat is the private copy and not the shared one.
  mat = renderer->sharedMaterial;
}

Sequence PoliceSpotlight::LightOn() {
  while (true) {
    engine().log().Log("Çalışıyor");
    if (mat) mat->EnableKeyword(Material::kEmission);
    co_await WaitSeconds{1};
    // Switched on again at once by the next pass, so the emission stays on as seen on screen.
    if (mat) mat->DisableKeyword(Material::kEmission);
  }
}

}  // namespace motorcade
