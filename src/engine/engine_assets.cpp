/*
 * Adds one loader per asset kind to the registry: each lambda reads a JSON record into a freshly
 * made object through RecordReader, does the work the field list cannot express, and returns the
 * object as a shared pointer to const.
 */
#include "engine/engine_assets.h"

#include "engine/audio/audio_clip.h"
#include "engine/content/asset_registry.h"
#include "engine/content/record_reader.h"
#include "engine/render/material.h"

namespace motorcade {

void RegisterEngineAssets(AssetRegistry& assets) {
  // {"name": "Siren1", "path": "audio/siren1.wav", "length": 1.6}
  assets.Add<AudioClip>("AudioClip", [](const nlohmann::json& doc, FieldReader& reader) {
    auto clip = std::make_shared<AudioClip>();
    RecordReader(doc, reader)
        .Field("name", clip->name)
        .Field("path", clip->path)
        .Field("length", clip->length)
        .Done();
    // A length of exactly 0 passes; only a negative one, such as -0.5, is reported as a failure.
    if (clip->length < 0) {
      reader.EnterKey("length");
      reader.Fail("a clip length of 0 seconds or more");
    }
    return std::shared_ptr<const AudioClip>(std::move(clip));
  });
  // {"name": "Spotlight", "color": [1, 1, 1, 1], "emissionColor": [1, 0.95, 0.7, 1],
  //  "keywords": ["_EMISSION"]}
  assets.Add<Material>("Material", [](const nlohmann::json& doc, FieldReader& reader) {
    auto material = std::make_shared<Material>();
    // Keywords go through a local list because the material takes them one at a time through
    // EnableKeyword; an empty list enables none.
    std::vector<std::string> keywords;
    RecordReader(doc, reader)
        .Field("name", material->name)
        .Field("color", material->color)
        .Field("emissionColor", material->emissionColor)
        .Field("keywords", keywords)
        .Done();
    for (const std::string& k : keywords) material->EnableKeyword(k);
    return std::shared_ptr<const Material>(std::move(material));
  });
}

}  // namespace motorcade
