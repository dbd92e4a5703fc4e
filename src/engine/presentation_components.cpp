/*
 * Fills the component registry with the types of the user interface, animation, particles, sound
 * and the 3D view. Each Add call enters a type under a text name, and the calls chained on it pair
 * further names with pointers to members: Field for data, Action for functions. Such pointers
 * belong to no object, so no component has to exist when this runs. The compiler checks the
 * members but not the strings: renaming a member elsewhere breaks the build here, while a mistyped
 * name still compiles.
 */
#include "engine/presentation_components.h"

#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component_registry.h"
#include "engine/particles/particle_effect.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace motorcade {

void RegisterPresentationComponents(ComponentRegistry& registry) {
  registry.Add<RectTransform>("RectTransform")
      .Field("anchor", &RectTransform::anchor)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("size", &RectTransform::size)
      .Field("pivot", &RectTransform::pivot);
  registry.Add<CanvasScaler>("CanvasScaler")
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("keepWidthInside", &CanvasScaler::keepWidthInside);
  registry.Add<Text>("Text")
      .Field("text", &Text::text)
      .Field("color", &Text::color)
      .Field("fontSize", &Text::fontSize)
      .Field("raycastTarget", &Text::raycastTarget);
  registry.Add<Image>("Image")
      .Field("color", &Image::color)
      .Field("shape", &Image::shape)
      .Field("raycastTarget", &Image::raycastTarget);
  // The names differ from the members here: "minValue" stands for min_ and "value" for value_.
  // Access through a pointer to a data member runs no method of Slider.
  registry.Add<Slider>("Slider")
      .Field("minValue", &Slider::min_)
      .Field("maxValue", &Slider::max_)
      .Field("value", &Slider::value_);
  registry.Add<Button>("Button")
      .Field("interactable", &Button::interactable)
      .Field("onClick", &Button::onClick);
  // Registered by name alone, with no fields or actions.
  registry.Add<EventSystem>("EventSystem");

  // The cast picks the Play that takes no arguments; with several overloads a bare
  // &ClipPlayer::Play does not say which one is meant.
  registry.Add<ClipPlayer>("ClipPlayer")
      .Field("clips", &ClipPlayer::clips)
      .Field("defaultClip", &ClipPlayer::defaultClip)
      .Field("playOnAwake", &ClipPlayer::playOnAwake)
      .Action("Play", static_cast<void (ClipPlayer::*)()>(&ClipPlayer::Play))
      .Action("Stop", &ClipPlayer::Stop);
  registry.Add<Animator>("Animator")
      .Field("parameters", &Animator::parameters)
      .Field("states", &Animator::states)
      .Field("transitions", &Animator::transitions)
      .Field("defaultState", &Animator::defaultState);

  registry.Add<ParticleEffect>("ParticleEffect")
      .Field("playOnAwake", &ParticleEffect::playOnAwake)
      .Field("looping", &ParticleEffect::looping)
      .Field("duration", &ParticleEffect::duration)
      .Field("emissionRate", &ParticleEffect::emissionRate)
      .Field("lifetime", &ParticleEffect::lifetime)
      .Field("startSpeed", &ParticleEffect::startSpeed)
      .Field("spreadAngle", &ParticleEffect::spreadAngle)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("stopAction", &ParticleEffect::stopAction)
      .Field("startColor", &ParticleEffect::startColor)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("palette", &ParticleEffect::palette)
      .Field("startSize", &ParticleEffect::startSize)
      .Field("endSize", &ParticleEffect::endSize)
      .Field("gravity", &ParticleEffect::gravity);

  registry.Add<AudioSource>("AudioSource")
      .Field("clip", &AudioSource::clip)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("volume", &AudioSource::volume)
      .Action("Play", &AudioSource::Play)
      .Action("Stop", &AudioSource::Stop);
  // spotAngle is the full cone, so 30 means 15 degrees to each side of the axis. At intensity 0 an
  // enabled light stays in the render lists, but shining() is false.
  registry.Add<Light>("Light")
      .Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle);
  registry.Add<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("clearColor", &Camera::clearColor);
  // The FieldCodec for sharedMaterial writes just the material's name, or null for none. A copy
  // made by MeshRenderer::material() keeps its original's name, so colours changed on the copy do
  // not show in what the codec writes.
  registry.Add<MeshRenderer>("MeshRenderer")
      .Field("shape", &MeshRenderer::shape)
      .Field("color", &MeshRenderer::color)
      .Field("pattern", &MeshRenderer::pattern)
      .Field("sharedMaterial", &MeshRenderer::sharedMaterial);
}

}  // namespace motorcade
