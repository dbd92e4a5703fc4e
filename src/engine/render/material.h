#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/field_codec.h"
#include "engine/math/color.h"

namespace motorcade {

// Surface settings of drawn shapes. Materials are shared: every renderer holding the same
// std::shared_ptr<Material> shows a change at once; MeshRenderer::material() makes a renderer
// its own copy. The keyword "_EMISSION" makes the surface glow with `emissionColor`.
class Material {
 public:
  static constexpr const char* kEmission = "_EMISSION";

  std::string name;
  Color color;                      // 0..1, multiplies the renderer's colour
  Color emissionColor{0, 0, 0, 1};  // glow while "_EMISSION" is on, 0..1

  void EnableKeyword(std::string_view keyword) { keywords_.emplace(keyword); }
  void DisableKeyword(std::string_view keyword) {
    if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
  }
  [[nodiscard]] bool IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
  }
  [[nodiscard]] const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

 private:
  std::set<std::string, std::less<>> keywords_;
};

// A renderer's material field names a shared material asset. Materials are the one kind of
// asset that scenes may change (keywords, colours), so the field holds a mutable pointer.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static std::string TypeName() { return "material"; }
  static void Read(const nlohmann::json& v, std::shared_ptr<Material>& out, FieldReader& r) {
    std::shared_ptr<const Material> asset;
    FieldCodec<std::shared_ptr<const Material>>::Read(v, asset, r);
    out = std::const_pointer_cast<Material>(asset);
  }
  static nlohmann::json Write(const std::shared_ptr<Material>& v) {
    return v ? nlohmann::json(v->name) : nlohmann::json(nullptr);
  }
};

}  // namespace motorcade
