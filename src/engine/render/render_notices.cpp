// Lights and cameras join the scene's render lists while they are active and enabled.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_lists.h"
#include "engine/scene/scene.h"

namespace motorcade {

void Light::OnActivated() {
  scene().System<RenderLists>().Add(*this);
}

void Light::OnDeactivated() {
  if (auto* lists = scene().FindSystem<RenderLists>()) lists->Remove(*this);
}

void Camera::OnActivated() {
  scene().System<RenderLists>().Add(*this);
}

void Camera::OnDeactivated() {
  if (auto* lists = scene().FindSystem<RenderLists>()) lists->Remove(*this);
}

}  // namespace motorcade
