#pragma once

#include <memory>
#include <vector>

#include "engine/engine_types.h"
#include "engine/scene/component.h"

namespace motorcade {

class CopLight;

// Key F drives a police vehicle's lights and siren: clicks step the siren mode, a hold sounds the
// horn or the second siren while the key stays down.
class LightManager : public Component {
 public:
  std::vector<Ref<CopLight>> LightList;  // the lamps, found before the first frame
  float rotationsPerMinute = 50;         // spin of rotating lamps in siren mode 1, turns per minute
  float rotationsPerMinute2 = 70;        // spin in siren mode 2, turns per minute
  float pressTime = 0;                   // game time (s) at which a press becomes a hold
  float countDown = 0.2f;                // seconds the key must stay down to count as a hold
  bool horn = false;                     // a hold is sounding
  float mode = 0;                  // 0 idle after a hold, 1 timing, 2 holding, 3 idle after a click
  int32_t sirenMode = 0;           // 0 off, 1 lights, 2 lights and siren
  std::vector<Ref<Light>> lights;  // the lights below lightParent
  Ref<GameObject> lightParent;     // the object whose lights the siren modes switch
  Ref<AudioSource> Sound;
  std::shared_ptr<const AudioClip> Siren1;  // sounded while the key is held in siren modes 1, 2
  std::shared_ptr<const AudioClip> Siren2;  // the siren of siren mode 2
  std::shared_ptr<const AudioClip> Horn;    // sounded while the key is held in siren mode 0

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  // Sound plays `clip` over and over.
  void PlayLooping(const std::shared_ptr<const AudioClip>& clip);
  void SetLightsEnabled(bool enabled);
};

// One lamp: an optional fixed starting turn, spun by the light manager, and its own flashing.
class CopLight : public Component {
 public:
  float Offset = 0;           // degrees about the lamp's own y axis, applied once
  bool rotation = false;      // spins in siren modes 1 and 2
  bool flickering = false;    // flashes on its own
  bool flicker = false;       // status flag set by the light manager
  float delayFlicker = 0;     // seconds before the flashing starts
  float speedFlicker = 0.4f;  // seconds per flashing phase

 protected:
  void OnStart() override;

 private:
  Sequence Flashing();
  Ref<Light> testLight;
};

// Gives the spotlight mesh its own material and keeps its emission switched on.
class PoliceSpotlight : public Component {
 public:
  // Keeps the emission of the spotlight's own material on; "Çalışıyor" is logged once a second.
  Sequence LightOn();

 protected:
  void OnStart() override;

 private:
  std::shared_ptr<Material> mat;
};

}  // namespace motorcade
