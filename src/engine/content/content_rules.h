#pragma once

#include <optional>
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

// In each scene, the street that the objects tagged `carTags` drive along +z is held by solid
// colliders of active objects, without a rigid body and of no negative size, on both sides: from
// the back of the rearmost car at the start to the last child of the object tagged `endTag`,
// without a gap, at the cars' height, and no farther out than the trigger of the object tagged
// `finishTag` reaches (so a car held against a side still crosses the finish). The sides are left
// and right of the finish trigger's centre.
ContentCheck StreetHeldBySolids(std::vector<std::string> carTags, std::string finishTag,
                                std::string endTag);
// In each scene, no collider of an object carrying `component` overlaps, as authored, a collider
// of an object tagged one of `carTags` (a pickup inside a car is collected before the start).
ContentCheck NothingInsideCars(std::string component, std::vector<std::string> carTags);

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

// Each scene holds exactly one object carrying `component`; `role` says what it is to the level
// ("the level hub").
ContentCheck ExactlyOneCarrying(std::string component, std::string role);

// Bounds on a number, each with the reason a level designer reads when it is broken.
struct NumberBound {
  double min = 0;
  bool strict = false;  // the value must be above `min`, not only at least `min`
  std::string why;      // what goes wrong below it ("the convoy would never move")
  std::optional<double> max = std::nullopt;  // the value must be at most this
  std::string whyAbove = {};                 // what goes wrong above it
};
// Each scene holds exactly one object named `name`; `role` says what it is to the level.
ContentCheck ExactlyOneNamed(std::string name, std::string role);
// Every value of `component`.`field` in scenes and templates (as authored, or the field's
// default when it is not) keeps `bound`; for a vector, each of its numbers does.
ContentCheck FieldBound(std::string component, std::string field, NumberBound bound);
// In the asset file, `member` of every row of the table at `table` keeps `bound`.
ContentCheck AssetRowBound(std::string assetFile, std::string table, std::string member,
                           NumberBound bound, std::vector<std::string> gate = {});
// In each scene, the object tagged `goal` lies at least `distance` ahead (along +z, where the
// level is driven) of the object tagged `start`, measured from the near edge of the goal's box
// collider when it has one.
ContentCheck TaggedAhead(std::string goal, std::string start, float distance,
                         std::vector<std::string> gate = {});

// Every sound clip the loaded content names points at a WAV file that exists and decodes.
ContentCheck SoundFilesPlay();

}  // namespace content_rules
}  // namespace motorcade
