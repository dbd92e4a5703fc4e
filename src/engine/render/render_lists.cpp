/*
 * Keeps the scene's drawable components in lists as they come and go. Shapes store their own
 * index, so they join and leave without a search, at the cost of order; lights and cameras are
 * searched for and stay sorted.
 */
#include "engine/render/render_lists.h"

#include <algorithm>
#include <atomic>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/static_object.h"

namespace motorcade {
namespace {

// Atomic, so that scenes made in different threads still get different serials.
std::atomic<uint64_t> nextSerial{1};

// Keeps `list` in creation order of the components' objects.
template <class T>
void InsertInCreationOrder(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) != list.end()) return;
  // Needs the list already sorted; of two items on one object, the later added goes second.
  const auto at = std::upper_bound(list.begin(), list.end(), &item, [](const T* a, const T* b) {
    return a->gameObject().creationOrder() < b->gameObject().creationOrder();
  });
  list.insert(at, &item);
}

}  // namespace

RenderLists::RenderLists(Scene& scene) : SceneSystem(scene), serial_(nextSerial++) {}

void RenderLists::Add(MeshRenderer& renderer) {
  if (renderer.listPlace_ != MeshRenderer::kNotListed) return;
  // The answer is stored because Remove must look in the same list, even if IsStatic would answer
  // differently by then.
  renderer.listedStatic_ = IsStatic(renderer.gameObject());
  std::vector<MeshRenderer*>& list = renderer.listedStatic_ ? statics_ : movers_;
  renderer.listPlace_ = static_cast<uint32_t>(list.size());
  list.push_back(&renderer);
  if (renderer.listedStatic_) ++staticsVersion_;
}

void RenderLists::Remove(MeshRenderer& renderer) {
  if (renderer.listPlace_ == MeshRenderer::kNotListed) return;
  std::vector<MeshRenderer*>& list = renderer.listedStatic_ ? statics_ : movers_;
  // The last one takes the place of the one leaving.
  MeshRenderer* last = list.back();
  // Removing A from A, B, C leaves C, B, with C at place 0. The leaving renderer's place is
  // cleared last, since these steps read it and it may itself be the last one.
  list[renderer.listPlace_] = last;
  last->listPlace_ = renderer.listPlace_;
  list.pop_back();
  renderer.listPlace_ = MeshRenderer::kNotListed;
  if (renderer.listedStatic_) ++staticsVersion_;
}

void RenderLists::Add(Light& light) {
  InsertInCreationOrder(lights_, light);
}

void RenderLists::Remove(Light& light) {
  std::erase(lights_, &light);
}

void RenderLists::Add(Camera& camera) {
  InsertInCreationOrder(cameras_, camera);
}

void RenderLists::Remove(Camera& camera) {
  std::erase(cameras_, &camera);
}

}  // namespace motorcade
