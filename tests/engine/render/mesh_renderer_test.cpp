/*
 * Checks that material() gives a renderer its own copy of a shared Material on first use: two
 * renderers start on the same lamp material, one asks for its own, and edits to that copy must
 * reach neither the source nor the other renderer.
 */
#include "engine/render/mesh_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/scene/scene.h"

namespace motorcade {
namespace {

TEST(MeshRenderer, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
  Engine e;
  MeshRenderer* spot = nullptr;
  MeshRenderer* other = nullptr;
  auto lamp = std::make_shared<Material>();
  lamp->name = "Lamp";
  lamp->color = {1, 0.5f, 0, 1};
  e.scenes().Add("t", [&](Scene& s) {
    spot = &s.CreateObject("Spot").AddComponent<MeshRenderer>();
    other = &s.CreateObject("Other").AddComponent<MeshRenderer>();
    spot->sharedMaterial = lamp;
    other->sharedMaterial = lamp;
  });
  e.LoadScene(0);

  Material& own = spot->material();
  EXPECT_EQ(&own, &spot->material()) << "made once, then reused";
  // The copy takes over this renderer's sharedMaterial slot, so from here on spot no longer points
  // at lamp, while other still does.
  EXPECT_EQ(spot->sharedMaterial.get(), &own);
  EXPECT_EQ(own.color, lamp->color);
  own.EnableKeyword(Material::kEmission);
  EXPECT_TRUE(own.IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(lamp->IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(other->sharedMaterial, lamp);
  own.DisableKeyword(Material::kEmission);
  EXPECT_FALSE(own.IsKeywordEnabled("_EMISSION"));

  // A shared material assigned later is copied again on the next use.
  spot->sharedMaterial = lamp;
  EXPECT_NE(&spot->material(), lamp.get());
}

}  // namespace
}  // namespace motorcade
