/*
 * Builds the rules that authored scenes, templates and asset files must follow, each as a
 * ContentCheck that a game subsystem can add to ContentChecks. A factory puts together a name, the
 * component types the rule waits for, and a closure that owns copies of the arguments, so the
 * check can outlive the call that made it. When run, a closure picks objects by tag, component,
 * name or reference and hands them to a shared helper such as CheckShape or Broken. Problems are
 * appended as lines and the walk goes on, so one run can show many faults. Rules that compare
 * positions skip a scene lacking the objects they compare and leave that report to the counting
 * rules.
 */
#include "engine/content/content_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"
#include "engine/content/blueprint_bounds.h"
#include "engine/content/content_error.h"
#include "engine/content/content_folder.h"
#include "engine/content/content_library.h"
#include "engine/math/angles.h"
#include "engine/math/quat.h"
#include "engine/scene/component.h"

namespace motorcade::content_rules {
namespace {

using Problems = std::vector<std::string>;

// Adds the types a shape names to `gate`, which becomes the check's requiredTypes: the rule stays
// off until all of them are registered. A type may be listed twice, which does not change that
// test.
std::vector<std::string> TypesOf(const ObjectShape& shape, std::vector<std::string> gate) {
  gate.insert(gate.end(), shape.components.begin(), shape.components.end());
  for (const auto& [index, type] : shape.children) gate.push_back(type);
  gate.insert(gate.end(), shape.descendants.begin(), shape.descendants.end());
  return gate;
}

// Searches depth first and stops at the first hit. The node itself is not looked at, so a
// component on the object alone does not count as being below it.
bool HasBelow(const Blueprint& bp, int node, const std::string& type) {
  for (int child : bp.nodes()[node].children) {
    if (bp.nodes()[child].FindComponent(type) || HasBelow(bp, child, type)) return true;
  }
  return false;
}

// Tests one object against a shape and reports every part that is missing, not just the first.
// `subject` says in the message why the object was picked, for example "Player.target". `node`
// must be a valid index into the blueprint's nodes.
void CheckShape(const Blueprint& bp, int node, const ObjectShape& shape, const std::string& subject,
                Problems& problems) {
  const BlueprintNode& n = bp.nodes()[node];
  const std::string who = bp.file() + ": " + subject + " \"" + ObjectPath(bp, node) + "\"";
  for (const auto& type : shape.components) {
    if (!n.FindComponent(type)) problems.push_back(who + " has no " + type + " component");
  }
  for (const auto& [index, type] : shape.children) {
    // Child indices count from 0, so with two children an index of 2 is already missing. This test
    // has to come first, because the next branch indexes the children with it.
    if (index >= static_cast<int>(n.children.size())) {
      problems.push_back(who + " has no child " + std::to_string(index) + " (expected one with a " +
                         type + " component)");
    } else if (!bp.nodes()[n.children[index]].FindComponent(type)) {
      problems.push_back(who + ": child " + std::to_string(index) + " \"" +
                         bp.nodes()[n.children[index]].name + "\" has no " + type + " component");
    }
  }
  // Descendants may sit at any depth, unlike `children`, where the position among the direct
  // children matters.
  for (const auto& type : shape.descendants) {
    if (!HasBelow(bp, node, type))
      problems.push_back(who + " has no " + type + " component among its children");
  }
}

// Scenes in build order, then templates. The pointers are borrowed from `content`, so the list
// must not outlive it.
std::vector<const Blueprint*> Everything(const CheckedContent& content) {
  std::vector<const Blueprint*> all;
  for (const auto& bp : content.scenes) all.push_back(bp.get());
  for (const auto& bp : content.templates) all.push_back(bp.get());
  return all;
}

// Returns node indices in blueprint order, matching the tag exactly. Callers that use front()
// therefore get the first tagged node of the file.
std::vector<int> Tagged(const Blueprint& bp, const std::string& tag) {
  std::vector<int> found;
  for (std::size_t i = 0; i < bp.nodes().size(); ++i) {
    if (bp.nodes()[i].tag == tag) found.push_back(static_cast<int>(i));
  }
  return found;
}

// Calls `fn(blueprint, owner node, target node)` for each reference in `field` of `owner`.
template <class Fn>
void ForEachReferenced(const CheckedContent& content, const std::string& owner,
                       const std::string& field, Fn fn) {
  for (const Blueprint* bp : Everything(content)) {
    for (std::size_t i = 0; i < bp->nodes().size(); ++i) {
      for (const auto& component : bp->nodes()[i].components) {
        if (component.type->name != owner) continue;
        // Only authored references are followed: a field that the file leaves out gives no call,
        // even if the component has a default for it.
        if (const BlueprintField* f = component.FindField(field)) {
          for (const auto& ref : f->refs) {
            // A negative node means that the reference names no object of this blueprint, so there
            // is no target to hand on.
            if (ref.node >= 0) fn(*bp, static_cast<int>(i), ref.node);
          }
        }
      }
    }
  }
}

// Looks for a string equal to `text` as a whole, at any depth; "Restart" does not match
// "RestartLevel". Iterating a JSON object yields its values, so a key with that text is not a
// match.
bool Mentions(const nlohmann::json& value, const std::string& text) {
  if (value.is_string()) return value.get<std::string>() == text;
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (Mentions(item, text)) return true;
    }
  }
  return false;
}

// Colliders come out grouped by tag in the order given. A tag listed twice would add its colliders
// twice.
std::vector<ColliderBounds> CollidersTagged(const Blueprint& bp,
                                            const std::vector<std::string>& tags) {
  std::vector<ColliderBounds> out;
  for (const auto& tag : tags) {
    for (int node : Tagged(bp, tag)) {
      const auto found = CollidersOf(bp, node);
      out.insert(out.end(), found.begin(), found.end());
    }
  }
  return out;
}

// One decimal for messages, so 12.34 reads "12.3". snprintf cuts a longer number to fit the
// buffer.
std::string Units(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
  return text;
}

// The first stretch of [from, to] that the spans along z leave open, or none.
std::optional<std::pair<float, float>> FirstGap(std::vector<std::pair<float, float>> spans,
                                                float from, float to) {
  // Sorting by start lets one sweep find the gap. With spans 0-4, 3-7 and 9-12 and the stretch
  // 0-10, `covered` goes 0, 4, 7, and then 9 > 7 gives the gap 7-9. `spans` is taken by value, so
  // the caller's list keeps its order.
  std::sort(spans.begin(), spans.end());
  float covered = from;
  for (const auto& [lo, hi] : spans) {
    // Spans that just touch leave no gap. The end is cut at `to`, since the next span may begin
    // beyond the stretch.
    if (lo > covered) return std::pair{covered, std::min(lo, to)};
    // The maximum matters when a short span lies inside a longer one or ends before `from`: the
    // covered end must not move back.
    covered = std::max(covered, hi);
    if (covered >= to) return std::nullopt;
  }
  // The spans ran out before `to`. With no spans at all this is the whole stretch.
  return std::pair{covered, to};
}

}  // namespace

// Counts in scenes only, since a template need not hold the object. The shape's types join the
// gate, so the count too waits until they are registered.
ContentCheck ExactlyOneTagged(std::string tag, ObjectShape shape, std::vector<std::string> gate) {
  return {"exactly one object tagged " + tag, TypesOf(shape, std::move(gate)),
          [tag, shape](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              const auto found = Tagged(*bp, tag);
              if (found.size() != 1) {
                problems.push_back(bp->file() + ": expected exactly one object tagged \"" + tag +
                                   "\", found " + std::to_string(found.size()));
              }
              // The first object is checked even when there are several, so a wrong count does not
              // hide faults in its structure.
              if (!found.empty()) CheckShape(*bp, found.front(), shape, "the " + tag, problems);
            }
          }};
}

// Covers templates as well as scenes and does not ask for a tagged object to exist; a file without
// one passes.
ContentCheck EveryTagged(std::string tag, ObjectShape shape, std::vector<std::string> gate) {
  return {"every object tagged " + tag, TypesOf(shape, std::move(gate)),
          [tag, shape](const CheckedContent& content, Problems& problems) {
            for (const Blueprint* bp : Everything(content)) {
              for (int node : Tagged(*bp, tag)) CheckShape(*bp, node, shape, tag, problems);
            }
          }};
}

// Tests direct children only, each for the one component. That component joins the gate, because
// before it is registered no child could carry it.
ContentCheck EachChildOfTagged(std::string tag, std::string component,
                               std::vector<std::string> gate) {
  gate.push_back(component);
  return {"children of " + tag, std::move(gate),
          [tag, component](const CheckedContent& content, Problems& problems) {
            ObjectShape shape;
            shape.components = {component};
            for (const Blueprint* bp : Everything(content)) {
              for (int node : Tagged(*bp, tag)) {
                for (int child : bp->nodes()[node].children) {
                  CheckShape(*bp, child, shape, "child of the " + tag, problems);
                }
              }
            }
          }};
}

// The component is both what selects the objects and the gate, so a rule for a game class can be
// listed before that class is registered.
ContentCheck EveryCarrying(std::string component, ObjectShape shape) {
  return {"structure of " + component, TypesOf(shape, {component}),
          [component, shape](const CheckedContent& content, Problems& problems) {
            for (const Blueprint* bp : Everything(content)) {
              for (std::size_t i = 0; i < bp->nodes().size(); ++i) {
                if (bp->nodes()[i].FindComponent(component))
                  CheckShape(*bp, static_cast<int>(i), shape, component, problems);
              }
            }
          }};
}

// Checks the objects that the owner's fields point at, within the same blueprint. A target named
// by two references is checked, and reported, once for each.
ContentCheck ReferencedBy(std::string owner, std::vector<std::string> fields, ObjectShape shape) {
  return {"objects referenced by " + owner, TypesOf(shape, {owner}),
          [owner, fields, shape](const CheckedContent& content, Problems& problems) {
            for (const auto& field : fields) {
              ForEachReferenced(content, owner, field, [&](const Blueprint& bp, int, int target) {
                CheckShape(bp, target, shape, owner + "." + field, problems);
              });
            }
          }};
}

// Asks that the referenced object carry `component` with `text` as a string value somewhere in its
// authored fields. The inner lambda captures by reference, which holds because ForEachReferenced
// calls it before returning.
ContentCheck ReferencedMentions(std::string owner, std::string field, std::string component,
                                std::string text) {
  return {owner + "." + field + " mentions " + text,
          {owner, component},
          [=](const CheckedContent& content, Problems& problems) {
            ForEachReferenced(content, owner, field, [&](const Blueprint& bp, int, int target) {
              const BlueprintComponent* c = bp.nodes()[target].FindComponent(component);
              bool found = false;
              // A missing component leaves `found` false, so it gives the same message as a
              // component without the text. Defaults of fields that are not authored are not
              // searched.
              if (c != nullptr) {
                for (const auto& f : c->fields) found = found || Mentions(f.value, text);
              }
              if (!found)
                problems.push_back(bp.file() + ": " + owner + "." + field + " \"" +
                                   ObjectPath(bp, target) + "\" has no " + component + " with \"" +
                                   text + "\"");
            });
          }};
}

// Follows references to template files, where ReferencedBy follows those to objects. The line
// starts with the template's file, and its subject names the file, component and field that refer
// to it.
ContentCheck ReferencedTemplates(std::string owner, std::vector<std::string> fields,
                                 ObjectShape shape) {
  return {"templates referenced by " + owner, TypesOf(shape, {owner}),
          [owner, fields, shape](const CheckedContent& content, Problems& problems) {
            for (const Blueprint* bp : Everything(content)) {
              for (const BlueprintNode& node : bp->nodes()) {
                const BlueprintComponent* c = node.FindComponent(owner);
                if (c == nullptr) continue;
                for (const auto& field : fields) {
                  const BlueprintField* f = c->FindField(field);
                  if (f == nullptr) continue;
                  for (const auto& ref : f->refs) {
                    // A reference without a template, such as one to an object of the file, is not
                    // this rule's concern.
                    if (!ref.tmpl) continue;
                    const auto tmpl = content.library.TemplateBlueprint(ref.tmpl->name());
                    // A template has a single root, so node 0 stands for the whole tree.
                    CheckShape(*tmpl, 0, shape,
                               "template of " + bp->file() + " " + owner + "." + field, problems);
                  }
                }
              }
            }
          }};
}

// Any turn counts, not just one away from +z: an object rolled about z still faces +z but is
// reported. Turns of parents count too, and may cancel the object's own.
ContentCheck TaggedStartsUnturned(std::string tag, float toleranceDegrees,
                                  std::vector<std::string> gate) {
  char tolerance[32];
  std::snprintf(tolerance, sizeof tolerance, "%g", toleranceDegrees);
  return {"the " + tag + " starts facing +z", std::move(gate),
          [tag, toleranceDegrees, tolerance = std::string(tolerance)](const CheckedContent& content,
                                                                      Problems& problems) {
            for (const auto& bp : content.scenes) {
              for (int node : Tagged(*bp, tag)) {
                // The world rotation: the object's authored rotation under its ancestors'.
                Quat world;
                // Walks up to the root (parent -1), putting each parent's rotation on the left.
                // For a node N under P under G the product is G * P * N; the other order would
                // apply the turns in the wrong frames.
                for (int n = node; n >= 0; n = bp->nodes()[n].parent) {
                  world = Quat::Euler(bp->nodes()[n].rotation) * world;
                }
                // The angle from no rotation, from the vector part so that a few thousandths of
                // a degree still show in 32-bit floats.
                const float vector =
                    std::sqrt(world.x * world.x + world.y * world.y + world.z * world.z);
                // A quaternion holds half the angle: for a 90 degree turn, the vector length and w
                // are both about 0.707, atan2 gives 45, and doubling gives 90. q and -q are the
                // same rotation, so the absolute w brings a turn of 270 degrees to 90, and the
                // result stays within 0 to 180.
                const float off = 2 * std::atan2(vector, std::fabs(world.w)) * kRadToDeg;
                if (off <= toleranceDegrees) continue;
                char angle[32];
                std::snprintf(angle, sizeof angle, "%g", off);
                problems.push_back(bp->file() + ": the " + tag + " \"" + ObjectPath(*bp, node) +
                                   "\" is turned " + angle +
                                   " degrees from facing +z upright (at " + "most " + tolerance +
                                   " allowed): give it and its parents no " + "rotation");
              }
            }
          }};
}

// Checks that solid colliders cover both street edges without a gap along z, from the rearmost car
// to the farthest end point. Left is the side of smaller x.
ContentCheck StreetHeldBySolids(std::vector<std::string> carTags, std::string finishTag,
                                std::string endTag) {
  return {
      "the street is held by solids on both sides",
      {"BoxCollider"},
      [=](const CheckedContent& content, Problems& problems) {
        for (const auto& bp : content.scenes) {
          const auto cars = CollidersTagged(*bp, carTags);
          const auto finish = CollidersTagged(*bp, {finishTag});
          const auto end = Tagged(*bp, endTag);
          // Beyond this line `cars`, `finish` and `end` hold at least one entry, which the limits
          // and front() calls below rely on.
          if (cars.empty() || finish.empty() || end.empty()) continue;  // other rules say so
          // From the back of the rearmost car to the last way point of the end.
          float from = std::numeric_limits<float>::max();
          // The limits start reversed, so the first car sets both. lowest() is needed because
          // min() of a float is its smallest positive normal value, not its most negative.
          float low = std::numeric_limits<float>::max();
          float high = std::numeric_limits<float>::lowest();
          for (const auto& car : cars) {
            from = std::min(from, car.min.z);
            low = std::min(low, car.min.y);
            high = std::max(high, car.max.y);
          }
          // Starting at `from` keeps the stretch from running backwards when every way point lies
          // behind the cars.
          float to = from;
          for (int child : bp->nodes()[end.front()].children)
            to = std::max(to, WorldPosition(*bp, child).z);
          const ColliderBounds& line = finish.front();
          // The first finish collider sets the street's width and its middle. For a line from x =
          // -6 to 6, the centre is 0: a wall from -7 to -5 holds the left, while one ending at -8
          // lies out of reach.
          const float centre = (line.min.x + line.max.x) * 0.5f;
          std::vector<std::pair<float, float>> left, right;
          for (std::size_t i = 0; i < bp->nodes().size(); ++i) {
            // A collider counts only if it overlaps the cars' height band; with cars from y = 0 to
            // 2, one that starts at 2 passes over them and is skipped. Triggers and colliders with
            // a rigid body are left out as well.
            for (const auto& c : CollidersOf(*bp, static_cast<int>(i))) {
              // An inactive object's collider, or one of negative size, holds nothing.
              if (c.isTrigger || c.hasBody || !c.active || c.negativeSize || c.max.y <= low ||
                  c.min.y >= high)
                continue;
              // The inner face, the one towards the street, decides the side. A wall that reaches
              // across the centre holds neither edge.
              if (c.max.x <= centre && c.max.x >= line.min.x) left.emplace_back(c.min.z, c.max.z);
              if (c.min.x >= centre && c.min.x <= line.max.x) right.emplace_back(c.min.z, c.max.z);
            }
          }
          for (const auto& [side, spans] : {std::pair{"left", &left}, std::pair{"right", &right}}) {
            // Only the first gap of each side is reported, so closing it may bring up the next one
            // on a later run.
            if (const auto gap = FirstGap(*spans, from, to)) {
              problems.push_back(bp->file() + ": the street's " + side +
                                 " edge has no solid collider (on an active object, without a "
                                 "rigid body, of no negative size, at the cars' height, within "
                                 "the finish line's reach) from z = " +
                                 Units(gap->first) + " to z = " + Units(gap->second) +
                                 ": a car could leave the street there");
            }
          }
        }
      }};
}

// Compares every collider of the objects carrying `component` with every car collider of the
// scene. An object that meets two car colliders gives two lines.
ContentCheck NothingInsideCars(std::string component, std::vector<std::string> carTags) {
  return {"no " + component + " inside a car at the start",
          {component},
          [=](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              const auto cars = CollidersTagged(*bp, carTags);
              for (std::size_t i = 0; i < bp->nodes().size(); ++i) {
                if (!bp->nodes()[i].FindComponent(component)) continue;
                for (const auto& item : CollidersOf(*bp, static_cast<int>(i))) {
                  for (const auto& car : cars) {
                    if (!BoundsOverlap(item, car)) continue;
                    problems.push_back(bp->file() + ": " + component + " \"" +
                                       ObjectPath(*bp, item.node) + "\" overlaps the car \"" +
                                       ObjectPath(*bp, car.node) +
                                       "\" at the start: move it clear of the car");
                  }
                }
              }
            }
          }};
}

ContentCheck AssetTemplates(std::string assetFile, std::vector<AssetTemplateRule> rules) {
  std::vector<std::string> types;
  // The types of all rules go into one gate, so a single unregistered type holds back the whole
  // check, not just its own row rule.
  for (const auto& rule : rules) types = TypesOf(rule.shape, std::move(types));
  return {"templates of " + assetFile, types,
          [assetFile, rules](const CheckedContent& content, Problems& problems) {
            nlohmann::json doc;
            // An unreadable file is itself a problem here, and no rule could be tested without it,
            // so the check ends after one line.
            try {
              doc = content.library.folder().Read(assetFile);
            } catch (const ContentError& e) {
              problems.push_back(e.what());
              return;
            }
            for (const auto& rule : rules) {
              // `table` is a JSON pointer, so it must be empty or begin with a slash.
              const nlohmann::json::json_pointer table(rule.table);
              // contains() comes first because `doc` is not const: indexing a missing member
              // through a pointer would create it as null.
              if (!doc.contains(table) || !doc[table].is_array()) {
                problems.push_back(assetFile + ": " + rule.table + ": expected a table of rows");
                continue;
              }
              const auto& rows = doc[table];
              for (std::size_t i = 0; i < rows.size(); ++i) {
                const std::string at = rule.table + "/" + std::to_string(i) + "/" + rule.member;
                if (!rows[i].is_object() || !rows[i].contains(rule.member) ||
                    !rows[i][rule.member].is_string()) {
                  problems.push_back(assetFile + ": " + at + ": expected the name of a template");
                  continue;
                }
                // The try block stands inside the loop, so a refused template costs one line and
                // the remaining rows are still tested.
                try {
                  auto bp =
                      content.library.TemplateBlueprint(rows[i][rule.member].get<std::string>());
                  CheckShape(*bp, 0, rule.shape, "template of " + at, problems);
                } catch (const ContentError& e) {
                  problems.push_back(assetFile + ": " + at + ": " + e.what());
                }
              }
            }
          }};
}

namespace {

// Stream formatting keeps six significant digits and drops trailing zeros: 100 reads "100" and
// 0.25 reads "0.25", but 1234567 reads "1.23457e+06".
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// `strict` concerns the lower side only: with a minimum of 0 it refuses 0 itself. The upper limit
// is inclusive.
bool KeepsMin(double value, const NumberBound& bound) {
  return bound.strict ? value > bound.min : value >= bound.min;
}

bool KeepsMax(double value, const NumberBound& bound) {
  return !bound.max || value <= *bound.max;
}

// The numbers of a value: itself, or each of a vector's.
std::vector<double> NumbersOf(const nlohmann::json& value) {
  // Anything that is not a number is skipped, and nested arrays are not entered. A string or null
  // therefore gives an empty list and breaks no bound.
  std::vector<double> numbers;
  if (value.is_number()) numbers.push_back(value.get<double>());
  if (value.is_array()) {
    for (const auto& v : value) {
      if (v.is_number()) numbers.push_back(v.get<double>());
    }
  }
  return numbers;
}

std::string Shown(const nlohmann::json& value) {
  if (value.is_number()) return Number(value.get<double>());
  std::string text;
  for (double v : NumbersOf(value)) text += (text.empty() ? "" : ", ") + Number(v);
  return "[" + text + "]";
}

// The side of `bound` that `value` breaks, as the designer reads it ("it must be at most 100
// (...)"), or nothing when it keeps both.
std::optional<std::string> Broken(const nlohmann::json& value, const NumberBound& bound) {
  // All numbers are tested against the minimum before the maximum is tried. For [200, -1] with
  // bounds 0 to 100, the message is therefore about the minimum, although 200 comes first.
  const std::string subject = value.is_array() ? "each number" : "it";
  for (double v : NumbersOf(value)) {
    if (!KeepsMin(v, bound)) {
      return subject + " must be " + (bound.strict ? "above " : "at least ") + Number(bound.min) +
             " (" + bound.why + ")";
    }
  }
  for (double v : NumbersOf(value)) {
    // KeepsMax fails only when a maximum is set, so `bound.max` has a value in the message below.
    if (!KeepsMax(v, bound))
      return subject + " must be at most " + Number(*bound.max) + " (" + bound.whyAbove + ")";
  }
  return std::nullopt;
}

// The file and the object path where `node`'s fields are authored. An object built from a
// template is named in the template's own terms, so that one fault of a template is one line
// (the same as the template's own check gives), not one per instance.
std::pair<std::string, std::string> AuthoredPlace(const CheckedContent& content,
                                                  const Blueprint& bp, int node) {
  const auto& nodes = bp.nodes();
  const std::string& file = nodes[node].file;
  // An empty file name is treated like the blueprint's own: the object's path is given as it
  // stands there.
  if (file.empty() || file == bp.file()) return {bp.file(), ObjectPath(bp, node)};
  // The instance's root: the topmost ancestor authored in the same file.
  std::string path;
  int root = node;
  // Climbs while the parent comes from the same file, collecting names on the way. For
  // Car1/Body/Wheel, where Car1 is an instance of a template whose root is Car, it gathers
  // "/Body/Wheel" and stops at Car1; the result is "Car/Body/Wheel".
  for (; nodes[root].parent >= 0 && nodes[nodes[root].parent].file == file;
       root = nodes[root].parent) {
    path = "/" + nodes[root].name + path;
  }
  std::string rootName = nodes[root].name;
  try {
    rootName = content.library.TemplateBlueprint(file)->nodes().front().name;
  } catch (const ContentError&) {
    // The template's own refusal is reported elsewhere; the instance's name serves.
  }
  return {file, rootName + path};
}

// The value a field has in the built object: as authored, else the component's default.
std::optional<nlohmann::json> FieldValue(const BlueprintComponent& c, const std::string& field) {
  if (const BlueprintField* f = c.FindField(field)) return f->value;
  // With nothing authored, a fresh component is created and the field is read back from it, so a
  // default that breaks a bound is found too. No value comes back when the type lacks the field or
  // has no way to create a component.
  const FieldInfo* info = c.type->FindField(field);
  if (info == nullptr || !c.type->create) return std::nullopt;
  return info->write(*c.type->create());
}

// The nearest z of the object's box collider (its own scale applied), or its position.
float NearEdge(const Blueprint& bp, int node) {
  const BlueprintNode& n = bp.nodes()[node];
  float z = WorldPosition(bp, node).z;
  if (const BlueprintComponent* box = n.FindComponent("BoxCollider")) {
    // Reads the z part of an authored vector of three. A field left out takes the fallback, a
    // centre of 0 and a size of 1.
    const auto z_of = [&](const char* field, double fallback) {
      const BlueprintField* f = box->FindField(field);
      return f && f->value.is_array() && f->value.size() == 3 && f->value[2].is_number()
                 ? f->value[2].get<double>()
                 : fallback;
    };
    // Half the size in front of the centre, scaled. At z = 100 with centre 2, size 10 and scale 2,
    // the edge is 100 + (2 - 5) * 2 = 94.
    z += static_cast<float>((z_of("center", 0) - std::abs(z_of("size", 1)) / 2) * n.scale.z);
  }
  return z;
}

}  // namespace

// Tests each scene by itself. `component` must not be empty, since the message reads its first
// letter to choose the article.
ContentCheck ExactlyOneCarrying(std::string component, std::string role) {
  return {"exactly one " + component,
          {component},
          [component, role](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              int found = 0;
              // Counts objects, not components: one object carrying the type twice still adds 1.
              for (const auto& n : bp->nodes()) found += n.FindComponent(component) ? 1 : 0;
              if (found != 1) {
                // "an InputManager", but "a UIManager" (said "you").
                const bool vowel =
                    std::string_view("AEIO").find(component.front()) != std::string_view::npos;
                problems.push_back(bp->file() + ": expected exactly one object with " +
                                   (vowel ? "an " : "a ") + component + " component (" + role +
                                   "), found " + std::to_string(found));
              }
            }
          }};
}

// With no required types the check is not held back by the registry. The name must match exactly,
// but the object may stand anywhere in the tree.
ContentCheck ExactlyOneNamed(std::string name, std::string role) {
  return {"exactly one object named " + name,
          {},
          [name, role](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              int found = 0;
              for (const auto& n : bp->nodes()) found += n.name == name ? 1 : 0;
              if (found == 1) continue;
              problems.push_back(bp->file() + ": expected exactly one object named \"" + name +
                                 "\" (" + role + "), found " + std::to_string(found));
            }
          }};
}

// Checks a numeric field wherever its component occurs, in scenes and templates, using the
// authored value or else the default.
ContentCheck FieldBound(std::string component, std::string field, NumberBound bound) {
  return {component + "." + field + " bound",
          {component},
          [=](const CheckedContent& content, Problems& problems) {
            for (const Blueprint* bp : Everything(content)) {
              for (std::size_t i = 0; i < bp->nodes().size(); ++i) {
                const BlueprintNode& n = bp->nodes()[i];
                const BlueprintComponent* c = n.FindComponent(component);
                if (c == nullptr) continue;
                const auto value = FieldValue(*c, field);
                if (!value) continue;
                const auto broken = Broken(*value, bound);
                if (!broken) continue;
                // Names the place where the value was written. A template and its instances with
                // the same value thus give identical lines.
                const auto [file, path] = AuthoredPlace(content, *bp, static_cast<int>(i));
                problems.push_back(file + ": " + component + " \"" + path + "\" " + field + " is " +
                                   Shown(*value) + ": " + *broken);
              }
            }
          }};
}

// Works on single numbers in the rows of an asset table. Unlike AssetTemplates, it passes over a
// missing table, a row that is no object, or a member that is no number, without a line.
ContentCheck AssetRowBound(std::string assetFile, std::string table, std::string member,
                           NumberBound bound, std::vector<std::string> gate) {
  return {assetFile + table + " bound", std::move(gate),
          [=](const CheckedContent& content, Problems& problems) {
            nlohmann::json doc;
            try {
              doc = content.library.folder().Read(assetFile);
            } catch (const ContentError&) {
              return;  // the asset's own loader says what is wrong with the file
            }
            const nlohmann::json::json_pointer at(table);
            if (!doc.contains(at) || !doc[at].is_array()) return;
            const auto& rows = doc[at];
            for (std::size_t i = 0; i < rows.size(); ++i) {
              if (!rows[i].is_object() || !rows[i].contains(member)) continue;
              const auto& v = rows[i][member];
              if (!v.is_number()) continue;
              const auto broken = Broken(v, bound);
              if (!broken) continue;
              problems.push_back(assetFile + ": " + table + "/" + std::to_string(i) + "/" + member +
                                 " is " + Number(v.get<double>()) + ": " + *broken);
            }
          }};
}

// Requires the goal's near edge to lie at least `distance` along +z from the start object's
// position. For an edge at 94 and a start at 20 the gap is 74: a distance of 74 still passes, 75
// does not.
ContentCheck TaggedAhead(std::string goal, std::string start, float distance,
                         std::vector<std::string> gate) {
  return {goal + " ahead of " + start, std::move(gate),
          [=](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              const auto goals = Tagged(*bp, goal);
              const auto starts = Tagged(*bp, start);
              // ExactlyOneTagged reports a missing or doubled object.
              if (goals.size() != 1 || starts.size() != 1) continue;
              // A goal behind the start gives a negative gap, which fails any distance of zero or
              // more.
              const float gap = NearEdge(*bp, goals[0]) - WorldPosition(*bp, starts[0]).z;
              if (gap >= distance) continue;
              problems.push_back(bp->file() + ": the " + goal + " \"" + ObjectPath(*bp, goals[0]) +
                                 "\" lies " + Number(gap) + " units ahead of the " + start + " \"" +
                                 ObjectPath(*bp, starts[0]) + "\": it must lie at least " +
                                 Number(distance) +
                                 " units ahead (along +z), or the level is won before it starts");
            }
          }};
}

// Looks only at clips the library has already loaded, so it depends on scenes and templates being
// loaded before it runs.
ContentCheck SoundFilesPlay() {
  return {
      "sound files play", {}, [](const CheckedContent& content, Problems& problems) {
        for (const auto& [file, clip] : content.library.LoadedAssets<AudioClip>()) {
          // The clip's path is taken relative to the content folder. WavProblem returns the reason
          // as text, and an empty reason means there is nothing to report.
          const std::string why =
              WavProblem(content.library.folder().root() / ContentFolder::Normalise(clip->path));
          if (!why.empty()) {
            problems.push_back(file + ": /path: \"" + clip->path + "\" cannot be played: " + why);
          }
        }
      }};
}

}  // namespace motorcade::content_rules
