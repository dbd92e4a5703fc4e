#pragma once

// Forward declarations of the engine's components, for headers that only hold references.
namespace motorcade {

class Animator;
class AudioClip;
class AudioSource;
class BoxCollider;
class Button;
class Camera;
class ClipPlayer;
class Collider;
class EventSystem;
class Image;
class Light;
class Material;
class MeshRenderer;
class ParticleEffect;
class RectTransform;
class Rigidbody;
class Slider;
class Text;

}  // namespace motorcade
