#include "engine/content/content_rules.h"

#include <cmath>
#include <cstdio>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/math/angles.h"
#include "engine/math/quat.h"

namespace motorcade::content_rules {
namespace {

using Problems = std::vector<std::string>;

std::vector<std::string> TypesOf(const ObjectShape& shape, std::vector<std::string> gate) {
  gate.insert(gate.end(), shape.components.begin(), shape.components.end());
  for (const auto& [index, type] : shape.children) gate.push_back(type);
  gate.insert(gate.end(), shape.descendants.begin(), shape.descendants.end());
  return gate;
}

bool HasBelow(const Blueprint& bp, int node, const std::string& type) {
  for (int child : bp.nodes()[node].children) {
    if (bp.nodes()[child].FindComponent(type) || HasBelow(bp, child, type)) return true;
  }
  return false;
}

void CheckShape(const Blueprint& bp, int node, const ObjectShape& shape, const std::string& subject,
                Problems& problems) {
  const BlueprintNode& n = bp.nodes()[node];
  const std::string who = bp.file() + ": " + subject + " \"" + ObjectPath(bp, node) + "\"";
  for (const auto& type : shape.components) {
    if (!n.FindComponent(type)) problems.push_back(who + " has no " + type + " component");
  }
  for (const auto& [index, type] : shape.children) {
    if (index >= static_cast<int>(n.children.size())) {
      problems.push_back(who + " has no child " + std::to_string(index) + " (expected one with a " +
                         type + " component)");
    } else if (!bp.nodes()[n.children[index]].FindComponent(type)) {
      problems.push_back(who + ": child " + std::to_string(index) + " \"" +
                         bp.nodes()[n.children[index]].name + "\" has no " + type + " component");
    }
  }
  for (const auto& type : shape.descendants) {
    if (!HasBelow(bp, node, type))
      problems.push_back(who + " has no " + type + " component among its children");
  }
}

std::vector<const Blueprint*> Everything(const CheckedContent& content) {
  std::vector<const Blueprint*> all;
  for (const auto& bp : content.scenes) all.push_back(bp.get());
  for (const auto& bp : content.templates) all.push_back(bp.get());
  return all;
}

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
        if (const BlueprintField* f = component.FindField(field)) {
          for (const auto& ref : f->refs) {
            if (ref.node >= 0) fn(*bp, static_cast<int>(i), ref.node);
          }
        }
      }
    }
  }
}

bool Mentions(const nlohmann::json& value, const std::string& text) {
  if (value.is_string()) return value.get<std::string>() == text;
  if (value.is_structured()) {
    for (const auto& item : value) {
      if (Mentions(item, text)) return true;
    }
  }
  return false;
}

}  // namespace

ContentCheck ExactlyOneTagged(std::string tag, ObjectShape shape, std::vector<std::string> gate) {
  return {"exactly one object tagged " + tag, TypesOf(shape, std::move(gate)),
          [tag, shape](const CheckedContent& content, Problems& problems) {
            for (const auto& bp : content.scenes) {
              const auto found = Tagged(*bp, tag);
              if (found.size() != 1) {
                problems.push_back(bp->file() + ": expected exactly one object tagged \"" + tag +
                                   "\", found " + std::to_string(found.size()));
              }
              if (!found.empty()) CheckShape(*bp, found.front(), shape, "the " + tag, problems);
            }
          }};
}

ContentCheck EveryTagged(std::string tag, ObjectShape shape, std::vector<std::string> gate) {
  return {"every object tagged " + tag, TypesOf(shape, std::move(gate)),
          [tag, shape](const CheckedContent& content, Problems& problems) {
            for (const Blueprint* bp : Everything(content)) {
              for (int node : Tagged(*bp, tag)) CheckShape(*bp, node, shape, tag, problems);
            }
          }};
}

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

ContentCheck ReferencedMentions(std::string owner, std::string field, std::string component,
                                std::string text) {
  return {owner + "." + field + " mentions " + text,
          {owner, component},
          [=](const CheckedContent& content, Problems& problems) {
            ForEachReferenced(content, owner, field, [&](const Blueprint& bp, int, int target) {
              const BlueprintComponent* c = bp.nodes()[target].FindComponent(component);
              bool found = false;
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
                    if (!ref.tmpl) continue;
                    const auto tmpl = content.library.TemplateBlueprint(ref.tmpl->name());
                    CheckShape(*tmpl, 0, shape,
                               "template of " + bp->file() + " " + owner + "." + field, problems);
                  }
                }
              }
            }
          }};
}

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
                for (int n = node; n >= 0; n = bp->nodes()[n].parent) {
                  world = Quat::Euler(bp->nodes()[n].rotation) * world;
                }
                // The angle from no rotation, from the vector part so that a few thousandths of
                // a degree still show in 32-bit floats.
                const float vector =
                    std::sqrt(world.x * world.x + world.y * world.y + world.z * world.z);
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

ContentCheck AssetTemplates(std::string assetFile, std::vector<AssetTemplateRule> rules) {
  std::vector<std::string> types;
  for (const auto& rule : rules) types = TypesOf(rule.shape, std::move(types));
  return {"templates of " + assetFile, types,
          [assetFile, rules](const CheckedContent& content, Problems& problems) {
            nlohmann::json doc;
            try {
              doc = content.library.folder().Read(assetFile);
            } catch (const ContentError& e) {
              problems.push_back(e.what());
              return;
            }
            for (const auto& rule : rules) {
              const nlohmann::json::json_pointer table(rule.table);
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

}  // namespace motorcade::content_rules
