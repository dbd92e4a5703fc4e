#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/content/content_checks.h"

namespace motorcade {

// The components an object must carry, named by registered type.
struct ObjectShape {
  std::vector<std::string> components = {};                // on the object itself
  std::vector<std::pair<int, std::string>> children = {};  // on its child of that index
  std::vector<std::string> descendants = {};               // somewhere among its descendants
};

// Rule kinds of the authoring contract. Each rule applies once every type in its shape and in
// `gate` (the classes that rely on it) is registered.
namespace content_rules {

// Each scene holds exactly one object tagged `tag`, of that shape.
ContentCheck ExactlyOneTagged(std::string tag, ObjectShape shape,
                              std::vector<std::string> gate = {});
// Every object tagged `tag`, in scenes and templates, has that shape.
ContentCheck EveryTagged(std::string tag, ObjectShape shape, std::vector<std::string> gate = {});
// Every direct child of an object tagged `tag` carries `component`.
ContentCheck EachChildOfTagged(std::string tag, std::string component,
                               std::vector<std::string> gate = {});
// Every object carrying `component`, in scenes and templates, has that shape.
ContentCheck EveryCarrying(std::string component, ObjectShape shape);
// The objects that the `fields` of every `owner` component reference have that shape.
ContentCheck ReferencedBy(std::string owner, std::vector<std::string> fields, ObjectShape shape);
// The object that `field` of every `owner` references carries `component`, whose authored
// fields mention `text` (a clip name, say).
ContentCheck ReferencedMentions(std::string owner, std::string field, std::string component,
                                std::string text);

// The templates that the `fields` of every `owner` component name have that shape at their root.
ContentCheck ReferencedTemplates(std::string owner, std::vector<std::string> fields,
                                 ObjectShape shape);

// In every scene, each object tagged `tag` starts with a world rotation within
// `toleranceDegrees` of none: facing +z, upright.
ContentCheck TaggedStartsUnturned(std::string tag, float toleranceDegrees,
                                  std::vector<std::string> gate = {});

// In the asset file, every row of the array at `table` names in `member` a template whose root
// has that shape.
struct AssetTemplateRule {
  std::string table;  // JSON pointer of an array of rows ("/guardLevels")
  std::string member;
  ObjectShape shape;
};
ContentCheck AssetTemplates(std::string assetFile, std::vector<AssetTemplateRule> rules);

}  // namespace content_rules
}  // namespace motorcade
