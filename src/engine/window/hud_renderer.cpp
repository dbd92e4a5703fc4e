#include "engine/window/hud_renderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/window/gl.h"
#include "engine/window/view_math.h"

namespace motorcade {
namespace {

// Font pixel sizes kept in the atlas; a text is drawn from the next larger step.
constexpr std::array<int, 18> kFontSteps = {10, 12, 14, 16, 18, 20, 24, 28,  32,
                                            36, 40, 48, 56, 64, 72, 88, 104, 128};

// Latin letters, punctuation, currency signs and arrows.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20A0,
                                    0x20CF, 0x2190, 0x21FF, 0};

// A button that cannot be pressed shows its own images in a dark grey of their brightness, so
// it reads as switched off beside the coloured ones whatever its colour.
Color Greyed(Color c) {
  const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  const float grey = 0.22f + 0.25f * luma;
  return {grey, grey, grey, c.a};
}
// A slider without the background and fill children draws its own bar in these colours.
constexpr Color kTrackColor{0.15f, 0.15f, 0.15f, 0.8f};
constexpr Color kBarColor{0.95f, 0.95f, 0.95f, 1.0f};

// Channels are clamped before packing. GetColorU32 also reads the current ImGui style, so a
// context must be current.
ImU32 ToImColor(Color c) {
  auto channel = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  return ImGui::GetColorU32(ImVec4(channel(c.r), channel(c.g), channel(c.b), channel(c.a)));
}

// The highest object of a widget tree: its parent has no rectangle.
bool IsTopWidget(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  return parent == nullptr || parent->gameObject().GetComponent<RectTransform>() == nullptr;
}

// A widget tree hung under a 3D object (a shape on an ancestor or its descendants) follows that
// object on screen; one under plain holder objects is laid out on the screen.
bool FollowsWorldObject(const GameObject& top) {
  // Because whole subtrees of the ancestors are searched, a mesh on a sibling branch is enough to
  // make the widgets follow.
  for (Transform* t = top.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject().GetComponentInChildren<MeshRenderer>() != nullptr) return true;
  }
  return false;
}

// Reference pixels to screen pixels for a text: its widget's canvas scale.
float TextScale(const Text& text, Vec2 screenSize) {
  const auto* rect = text.GetComponent<RectTransform>();
  return rect != nullptr ? rect->ScaleFor(screenSize) : RectTransform::ScaleFactor(screenSize);
}

void FillShape(ImDrawList& list, ImageShape shape, ImVec2 topLeft, ImVec2 bottomRight, ImU32 c) {
  const float w = bottomRight.x - topLeft.x;
  const float h = bottomRight.y - topLeft.y;
  switch (shape) {
    case ImageShape::Rectangle:
      list.AddRectFilled(topLeft, bottomRight, c);
      return;
    case ImageShape::Rounded:
      list.AddRectFilled(topLeft, bottomRight, c, 0.2f * std::min(w, h));
      return;
    case ImageShape::Ellipse: {
      // A circle scaled to the rectangle: points on the unit circle stretched per axis.
      constexpr int kSegments = 40;
      const ImVec2 centre((topLeft.x + bottomRight.x) * 0.5f, (topLeft.y + bottomRight.y) * 0.5f);
      list.PathClear();
      for (int i = 0; i < kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        list.PathLineTo(
            ImVec2(centre.x + 0.5f * w * std::cos(a), centre.y + 0.5f * h * std::sin(a)));
      }
      list.PathFillConvex(c);
      return;
    }
  }
}

}  // namespace

// What stays the same during one walk of the tree. The view is borrowed from Draw's argument and
// must not be kept after it.
struct HudRenderer::Layout {
  Vec2 screenSize;
  const CameraView* view;
};

HudRenderer::HudRenderer(std::filesystem::path fontFile) : fontFile_(std::move(fontFile)) {
  // Checked before anything of ImGui exists, so this throw has nothing to clean up.
  if (!std::ifstream(fontFile_).good())
    throw std::runtime_error("cannot read the HUD font " + fontFile_.string() +
                             " (Debian package fonts-dejavu-core)");
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Keeps ImGui from writing its settings and log files to the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  if (!ImGui_ImplOpenGL3_Init(kShaderVersionLine)) {
    // The destructor will not run after this throw, so the context is destroyed here.
    ImGui::DestroyContext(context_);
    throw std::runtime_error("the HUD's OpenGL renderer did not start");
  }
}

HudRenderer::~HudRenderer() {
  ImGui::SetCurrentContext(context_);
  // The backend keeps its data in the ImGui context and deletes GL objects, so it shuts down while
  // both contexts still exist.
  ImGui_ImplOpenGL3_Shutdown();
  ImGui::DestroyContext(context_);
}

// Takes the first step that is large enough: 17 gives 18, and 18 gives 18. Beyond the last step,
// 200 gives 128 and the glyphs are enlarged.
int HudRenderer::FontStep(float pixels) {
  for (int step : kFontSteps) {
    if (static_cast<float>(step) >= pixels) return step;
  }
  return kFontSteps.back();
}

ImFont* HudRenderer::FontFor(float pixels) const {
  // Falls back to the next larger loaded font, or to the largest one. fonts_ must not be empty,
  // which LoadFontSteps sees to before the walk.
  auto it = fonts_.lower_bound(FontStep(pixels));
  if (it == fonts_.end()) it = std::prev(fonts_.end());
  return it->second;
}

void HudRenderer::LoadFontSteps(const Scene& scene, Vec2 screenSize) {
  std::vector<int> missing;
  for (const Text* text : scene.FindObjectsOfType<Text>()) {
    const int step = FontStep(static_cast<float>(text->fontSize) * TextScale(*text, screenSize));
    if (!fonts_.contains(step) && std::find(missing.begin(), missing.end(), step) == missing.end())
      missing.push_back(step);
  }
  if (fonts_.empty() && missing.empty()) missing.push_back(FontStep(16));
  if (missing.empty()) return;
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  for (int step : missing) {
    ImFontConfig config;
    config.OversampleH = 2;
    ImFont* font = atlas.AddFontFromFileTTF(fontFile_.string().c_str(), static_cast<float>(step),
                                            &config, kGlyphRanges);
    if (font == nullptr) throw std::runtime_error("cannot load the HUD font " + fontFile_.string());
    fonts_[step] = font;
  }
  atlas.Build();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

void HudRenderer::Draw(const Scene& scene, Vec2 screenSize, const CameraView& view) {
  ImGui::SetCurrentContext(context_);
  LoadFontSteps(scene, screenSize);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(screenSize.x, screenSize.y);
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = 1.0f / 60.0f;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  drawList_ = ImGui::GetBackgroundDrawList();
  screenHeight_ = screenSize.y;

  Layout layout{screenSize, &view};
  for (const GameObject* root : scene.RootObjects()) DrawObject(*root, layout, {}, -1);

  ImGui::Render();
  const ImDrawData& data = *ImGui::GetDrawData();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  // The OpenGL backend draws each command with triangles and a clip rectangle inside the screen.
  drawCalls_ = 0;
  for (int list = 0; list < data.CmdListsCount; ++list) {
    for (const ImDrawCmd& cmd : data.CmdLists[list]->CmdBuffer) {
      const bool clipped = cmd.ClipRect.z <= cmd.ClipRect.x || cmd.ClipRect.w <= cmd.ClipRect.y;
      if (cmd.UserCallback == nullptr && cmd.ElemCount > 0 && !clipped) ++drawCalls_;
    }
  }
  drawList_ = nullptr;
}

// `offset` moves a world-following widget tree to its object; `fill` (0..1, or -1 for none) is
// the share of its width that a slider's fill image shows.
void HudRenderer::DrawObject(const GameObject& object, Layout& layout, Vec2 offset, float fill) {
  if (!object.activeInHierarchy()) return;
  const auto* rect = object.GetComponent<RectTransform>();
  const Slider* slider = nullptr;
  if (rect != nullptr) {
    ScreenRect r = rect->ScreenRectFor(layout.screenSize);
    if (IsTopWidget(object)) {
      offset = {};
      if (FollowsWorldObject(object)) {
        const auto at = layout.view->WorldToScreen(object.transform().position());
        if (!at) return;
        offset = *at - Vec2{r.min.x + rect->pivot.x * r.size.x, r.min.y + rect->pivot.y * r.size.y};
      }
    }
    r.min = r.min + offset;
    if (fill >= 0) r.size.x *= fill;
    // ImGui's y axis points down from the top of the window.
    const ImVec2 topLeft(r.min.x, screenHeight_ - r.max().y);
    const ImVec2 bottomRight(r.max().x, screenHeight_ - r.min.y);

    const auto* button = object.GetComponent<Button>();
    const bool dimmed = button != nullptr && button->isActiveAndEnabled() && !button->interactable;
    for (const Image* image : object.GetComponents<Image>()) {
      if (!image->enabled()) continue;
      const Color c = dimmed ? Greyed(image->color) : image->color;
      if (c.a > 0) FillShape(*drawList_, image->shape, topLeft, bottomRight, ToImColor(c));
    }
    slider = object.GetComponent<Slider>();
    if (slider != nullptr && object.transform().childCount() < 2) {
      const float share = std::clamp(slider->normalizedValue(), 0.0f, 1.0f);
      drawList_->AddRectFilled(topLeft, bottomRight, ToImColor(kTrackColor));
      drawList_->AddRectFilled(
          topLeft, ImVec2(topLeft.x + (bottomRight.x - topLeft.x) * share, bottomRight.y),
          ToImColor(kBarColor));
      slider = nullptr;
    }
    for (const Text* text : object.GetComponents<Text>()) {
      if (!text->enabled() || text->text.empty() || text->color.a <= 0) continue;
      DrawText(text->text, text->color,
               static_cast<float>(text->fontSize) * TextScale(*text, layout.screenSize),
               {topLeft.x, topLeft.y}, {bottomRight.x, bottomRight.y});
    }
  }
  const auto& children = object.transform().children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A slider's second child is its fill image (its first, the background).
    const float childFill =
        slider != nullptr && i == 1 ? std::clamp(slider->normalizedValue(), 0.0f, 1.0f) : -1;
    DrawObject(children[i]->gameObject(), layout, offset, childFill);
  }
}

// Lines centred in the rectangle (ImGui coordinates), wrapped at its width.
void HudRenderer::DrawText(const std::string& text, Color color, float pixels, Vec2 min, Vec2 max) {
  if (pixels <= 0) return;
  ImFont* font = FontFor(pixels);
  // Wraps no narrower than one font size, even in a very thin or empty rectangle.
  const float width = std::max(max.x - min.x, pixels);
  // A 30-pixel text drawn from the 32-pixel font has a scale of 0.9375.
  const float scale = pixels / font->FontSize;
  struct Line {
    const char* begin;
    const char* end;
    float width;
  };
  std::vector<Line> lines;
  const char* s = text.data();
  const char* const textEnd = text.data() + text.size();
  // Each pass records one line and moves s past it. An empty line between two newlines is recorded
  // and keeps its height; a newline at the very end adds none.
  while (s < textEnd) {
    const char* lineEnd = std::find(s, textEnd, '\n');
    const char* wrap = font->CalcWordWrapPositionA(scale, s, lineEnd, width);
    if (wrap == s) wrap = std::min(lineEnd, s + 1);  // a glyph wider than the box
    const char* next = wrap;
    if (wrap >= lineEnd) {
      wrap = lineEnd;
      next = lineEnd < textEnd ? lineEnd + 1 : textEnd;
    } else {
      while (next < lineEnd && *next == ' ') ++next;
    }
    while (wrap > s && wrap[-1] == ' ') --wrap;
    // Measured after trailing spaces are trimmed, so they do not push a centred line to the left.
    // The pointers refer into `text`, which outlives the list.
    lines.push_back({s, wrap, font->CalcTextSizeA(pixels, FLT_MAX, 0, s, wrap).x});
    s = next;
  }
  const float lineHeight = pixels;
  // Three lines of 20 pixels in a box from 600 to 700 start at 650 - 30 = 620. Nothing clips them
  // to the box, so a taller block sticks out equally above and below.
  float y = (min.y + max.y) * 0.5f - lineHeight * static_cast<float>(lines.size()) * 0.5f;
  const ImU32 col = ToImColor(color);
  for (const Line& line : lines) {
    const float x = (min.x + max.x) * 0.5f - line.width * 0.5f;
    drawList_->AddText(font, pixels, ImVec2(x, y), col, line.begin, line.end);
    y += lineHeight;
  }
}

}  // namespace motorcade
