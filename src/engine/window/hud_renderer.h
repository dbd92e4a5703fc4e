#pragma once

#include <filesystem>
#include <map>

#include "engine/math/color.h"
#include "engine/math/vec.h"

struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace motorcade {

class GameObject;
class Scene;
struct CameraView;

// Draws the UI widgets of a scene (images, sliders, texts; buttons with their interactable look)
// at their rectangles with Dear ImGui draw lists, in hierarchy order, with a TrueType font
// loaded at each pixel size the texts need. Widgets under a 3D object (a car's health bar)
// follow the object's projected position. Needs a current OpenGL 3.3 context for its life.
class HudRenderer {
 public:
  // Throws std::runtime_error when the font file cannot be read.
  explicit HudRenderer(std::filesystem::path fontFile);
  ~HudRenderer();
  HudRenderer(const HudRenderer&) = delete;
  HudRenderer& operator=(const HudRenderer&) = delete;

  // Draws over whatever the viewport of `screenSize` pixels holds.
  void Draw(const Scene& scene, Vec2 screenSize, const CameraView& view);
  // The draw calls of the last Draw: one per run of the HUD's triangles that share a clip
  // rectangle and a texture.
  [[nodiscard]] int lastDrawCalls() const { return drawCalls_; }

  // The pixel size of the font loaded for a text of `pixels`: the smallest loaded step that is
  // at least as large (glyphs are scaled down, never up).
  [[nodiscard]] static int FontStep(float pixels);

 private:
  struct Layout;
  void LoadFontSteps(const Scene& scene, Vec2 screenSize);
  void DrawObject(const GameObject& object, Layout& layout, Vec2 offset, float fill);
  void DrawText(const std::string& text, Color color, float pixels, Vec2 min, Vec2 max);
  [[nodiscard]] ImFont* FontFor(float pixels) const;

  std::filesystem::path fontFile_;
  ImGuiContext* context_ = nullptr;
  std::map<int, ImFont*> fonts_;  // by pixel step
  ImDrawList* drawList_ = nullptr;
  float screenHeight_ = 0;
  int drawCalls_ = 0;
};

}  // namespace motorcade
