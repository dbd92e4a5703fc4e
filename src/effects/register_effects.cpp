/*
 * Ties the names used in scene files to the component types of the effects and to their public
 * members. RegisterEffectsComponents makes one Add call per type and chains a Field call per
 * member, passing a text name and a member pointer. The registry thus learns where a value belongs
 * without the component classes knowing about it. The headers of engine types held through
 * references, such as the camera, light and audio source, are included here as well.
 */
#include "effects/register_effects.h"

#include "effects/camera_controller.h"
#include "effects/light_manager.h"
#include "effects/particle_manager.h"
#include "effects/sound_effects.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/particles/particle_effect.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"

namespace motorcade {

void RegisterEffectsComponents(ComponentRegistry& registry) {
  // The text names are what data refers to, while the member pointers follow the C++ code.
  // Renaming a member leaves existing data readable as long as its text stays the same.
  registry.Add<CameraController>("CameraController")
      .Field("cam", &CameraController::cam)
      .Field("target", &CameraController::target)
      .Field("speed", &CameraController::speed)
      .Field("posOffset", &CameraController::posOffset)
      .Field("rotOffset", &CameraController::rotOffset)
      .Field("realRotOffset", &CameraController::realRotOffset)
      .Field("canFollow", &CameraController::canFollow)
      .Field("isFocusedPresident", &CameraController::isFocusedPresident);
  // The static `instance` is not a field here, since ParticleManager::OnCreate fills it at run
  // time.
  registry.Add<ParticleManager>("ParticleManager")
      .Field("crashSmoke", &ParticleManager::crashSmoke)
      .Field("PS_Confetti_1", &ParticleManager::PS_Confetti_1)
      .Field("PS_Confetti_2", &ParticleManager::PS_Confetti_2)
      .Field("PSList_ProtestorBlood", &ParticleManager::PSList_ProtestorBlood);
  // Besides the settings, this lists running state such as `pressTime`, `horn` and `mode`, so a
  // scene can give those a starting value too.
  registry.Add<LightManager>("LightManager")
      .Field("LightList", &LightManager::LightList)
      .Field("rotationsPerMinute", &LightManager::rotationsPerMinute)
      .Field("rotationsPerMinute2", &LightManager::rotationsPerMinute2)
      .Field("pressTime", &LightManager::pressTime)
      .Field("countDown", &LightManager::countDown)
      .Field("horn", &LightManager::horn)
      .Field("mode", &LightManager::mode)
      .Field("sirenMode", &LightManager::sirenMode)
      .Field("lights", &LightManager::lights)
      .Field("lightParent", &LightManager::lightParent)
      .Field("Sound", &LightManager::Sound)
      .Field("Siren1", &LightManager::Siren1)
      .Field("Siren2", &LightManager::Siren2)
      .Field("Horn", &LightManager::Horn);
  // The private `testLight` has no entry, so its value cannot come from a scene file.
  registry.Add<CopLight>("CopLight")
      .Field("Offset", &CopLight::Offset)
      .Field("rotation", &CopLight::rotation)
      .Field("flickering", &CopLight::flickering)
      .Field("flicker", &CopLight::flicker)
      .Field("delayFlicker", &CopLight::delayFlicker)
      .Field("speedFlicker", &CopLight::speedFlicker);
  // Registered without fields because its one data member, the material, is private.
  registry.Add<PoliceSpotlight>("PoliceSpotlight");
  // Ten clips and one volume. A new cue needs its clip field listed here as well as in the table
  // of SoundEffects::ClipOf.
  registry.Add<SoundEffects>("SoundEffects")
      .Field("coin", &SoundEffects::coin)
      .Field("protestorHit", &SoundEffects::protestorHit)
      .Field("guardHit", &SoundEffects::guardHit)
      .Field("wreck", &SoundEffects::wreck)
      .Field("crashWall", &SoundEffects::crashWall)
      .Field("newGuard", &SoundEffects::newGuard)
      .Field("finish", &SoundEffects::finish)
      .Field("menuFailed", &SoundEffects::menuFailed)
      .Field("menuSuccess", &SoundEffects::menuSuccess)
      .Field("purchase", &SoundEffects::purchase)
      .Field("volume", &SoundEffects::volume);
}

}  // namespace motorcade
