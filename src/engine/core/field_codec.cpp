/*
 * Defined outside the header because Write needs the complete GameObject class.
 */
#include "engine/core/field_codec.h"

#include "engine/scene/game_object.h"

namespace motorcade {

void FieldCodec<Ref<GameObject>>::Read(const nlohmann::json& v, Ref<GameObject>& out,
                                       FieldReader& r) {
  if (v.is_null()) {
    out.reset();
    return;
  }
  // FieldValidator returns null for an accepted reference, so out stays empty during validation.
  out = Ref<GameObject>(r.ResolveObject(v));
}

nlohmann::json FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v) {
  return v ? nlohmann::json(v->name()) : nlohmann::json(nullptr);
}

}  // namespace motorcade
