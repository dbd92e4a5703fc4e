/*
 * Lists a shape for drawing while it is active and enabled, and works out its material and colour.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/render/render_lists.h"
#include "engine/scene/scene.h"

namespace motorcade {

void MeshRenderer::OnActivated() {
  scene().System<RenderLists>().Add(*this);
}

void MeshRenderer::OnDeactivated() {
  if (auto* lists = scene().FindSystem<RenderLists>()) lists->Remove(*this);
}

// The null test matters: an empty sharedMaterial would equal an empty owned_, and the return would
// dereference null.
Material& MeshRenderer::material() {
  // A material assigned since the copy was made is shared again: copy that one.
  if (!sharedMaterial || sharedMaterial != owned_.lock()) {
    sharedMaterial =
        sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    owned_ = sharedMaterial;
  }
  return *sharedMaterial;
}

Color MeshRenderer::drawColor() const {
  if (!sharedMaterial) return color;
  const Color m = sharedMaterial->color;
  // Alpha is multiplied too: 0.5 times 0.5 draws at 0.25.
  return {color.r * m.r, color.g * m.g, color.b * m.b, color.a * m.a};
}

}  // namespace motorcade
