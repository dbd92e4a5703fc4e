/*
 * Turns the JSON of a scene or template into a flat list of nodes, and throws a ContentError
 * naming file and JSON pointer at the first thing it cannot accept. The first pass lays out the
 * nodes, parents first, copies template instances in and queues component fields in pending_. The
 * second pass reads those fields once the file's objects and ids are known, so a reference may
 * point to an object further down. pending_ points into the JSON document, which must therefore
 * outlive the parse. The nodes are moved out at the end and the other state is not reset, so a
 * parser serves one document.
 */
#include "engine/content/blueprint_parser.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/content/content_error.h"
#include "engine/content/content_library.h"
#include "engine/scene/component.h"
#include "engine/scene/layer_matrix.h"

namespace motorcade {

// The range is tested on 64 bits before ParseHeader narrows the value to int, so 4294967296 is
// refused instead of wrapping to layer 0. A number written 3.0 is refused too, because the JSON
// library holds it as a float.
bool IsPhysicsLayer(const nlohmann::json& value) {
  return value.is_number_integer() && value.get<int64_t>() >= 0 &&
         value.get<int64_t>() < LayerMatrix::kLayerCount;
}

std::string PhysicsLayerExpected() {
  return "expected a physics layer: an integer from 0 to " +
         std::to_string(LayerMatrix::kLayerCount - 1);
}
namespace {

// Authored trees are a few levels deep; the limit keeps a hostile file from exhausting the stack.
constexpr int kMaxDepth = 64;

// Positions and scales stay within 10000 units of the origin: there a 32-bit float still places
// an object to the millimetre, and the physics' and the camera's sums stay exact enough.
constexpr float kFarthest = 10000;

// The first number of `v` beyond kFarthest, as authored, or none.
std::optional<std::string> BeyondReach(const nlohmann::json& authored, Vec3 v) {
  // Returns the JSON text rather than the float, so the message shows the number as the author
  // wrote it. `authored` must be the array that `v` was read from, since it is indexed without a
  // check.
  for (int i = 0; i < 3; ++i) {
    const float x = i == 0 ? v.x : i == 1 ? v.y : v.z;
    if (std::fabs(x) > kFarthest) return authored[i].dump();
  }
  return std::nullopt;
}

// How many single-letter edits turn `a` into `b`.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous round's value at j - 1, which the inner loop has already overwritten by
    // the time it is needed for a replacement.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The names a refusal offers instead of `wrong`: all of a short list in its order; of a long
// one, the few nearest to `wrong` (a misspelling finds its name first) and a count of the rest.
std::string JoinNames(std::vector<std::string> names, const std::string& wrong) {
  constexpr std::size_t kShown = 8;
  // Eleven names show eight and "(and 3 more)"; eight or fewer are listed whole and unsorted.
  const std::size_t rest = names.size() > kShown ? names.size() - kShown : 0;
  if (rest > 0) {
    // The stable sort leaves equally near names in their incoming order, so the same mistake gives
    // the same message.
    std::stable_sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
      return EditDistance(a, wrong) < EditDistance(b, wrong);
    });
    names.resize(kShown);
  }
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return rest > 0 ? out + " (and " + std::to_string(rest) + " more)" : out;
}

// Empty parts are kept, so "a//b" gives "a", "", "b" and a stray slash is looked up as a name
// instead of being overlooked.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(path);
  while (std::getline(in, part, '/')) parts.push_back(part);
  // getline yields nothing after a final separator, so the empty last part of "a/" is added by
  // hand.
  if (!path.empty() && path.back() == '/') parts.emplace_back();
  return parts;
}

}  // namespace

BlueprintParser::BlueprintParser(ContentLibrary& library, std::string file)
    : library_(library), file_(std::move(file)) {}

// Leaves by exception, which is why callers go on after it as if the check had passed, without a
// return.
void BlueprintParser::Refuse(const Pointer& at, const std::string& problem) const {
  throw ContentError(file_, at.to_string(), problem);
}

// An unknown key is refused rather than skipped; otherwise a misspelt optional key would silently
// leave its default in place.
void BlueprintParser::CheckKeys(const nlohmann::json& def, const Pointer& at,
                                std::initializer_list<const char*> keys, const char* what) const {
  for (const auto& [key, value] : def.items()) {
    bool known = false;
    for (const char* k : keys) known = known || key == k;
    if (known) continue;
    std::string list;
    for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
    Refuse(at / key, "unknown key \"" + key + "\" in " + what + "; expected one of: " + list);
  }
}

std::shared_ptr<Blueprint> BlueprintParser::ParseScene(const nlohmann::json& doc) {
  const Pointer root;
  if (!doc.is_object()) Refuse(root, "expected a scene: an object {\"objects\": [...]}");
  CheckKeys(doc, root, {"objects"}, "a scene");
  if (!doc.contains("objects") || !doc["objects"].is_array())
    Refuse(root / "objects", "expected an array of the scene's root objects");
  ParseChildren(doc["objects"], root / "objects", -1, 0);
  // Must follow the whole of ParseChildren: only then are ids_ and nodes_ complete for references
  // between objects.
  for (const auto& p : pending_) ValidateFields(p);
  return std::make_shared<Blueprint>(file_, std::move(nodes_));
}

std::shared_ptr<Blueprint> BlueprintParser::ParseTemplate(const nlohmann::json& doc) {
  // The root is parsed first and without a parent, so it becomes node 0, and ExpandInstance relies
  // on that.
  ParseObject(doc, Pointer(), -1, 0);
  for (const auto& p : pending_) ValidateFields(p);
  return std::make_shared<Blueprint>(file_, std::move(nodes_));
}

// Hands each element on one level deeper than `depth`. Called with -1 and 0 for a scene, it makes
// parentless roots at depth 1.
void BlueprintParser::ParseChildren(const nlohmann::json& list, const Pointer& at, int parent,
                                    int depth) {
  if (!list.is_array()) Refuse(at, "expected an array of object definitions");
  for (std::size_t i = 0; i < list.size(); ++i) ParseObject(list[i], at / i, parent, depth + 1);
}

// Appends one object and, recursively, its children, and returns its index in nodes_. An instance
// of a template takes the first branch, where "name" is optional because the template's root
// already has one.
int BlueprintParser::ParseObject(const nlohmann::json& def, const Pointer& at, int parent,
                                 int depth) {
  // Tested before anything else, so the recursion through ParseChildren stops before it goes
  // deeper.
  if (depth > kMaxDepth)
    Refuse(at, "expected at most " + std::to_string(kMaxDepth) + " levels of children");
  if (!def.is_object()) Refuse(at, "expected an object definition (a JSON object with a \"name\")");
  if (def.contains("template")) {
    CheckKeys(def, at,
              {"template", "name", "id", "tag", "layer", "active", "transform", "overrides",
               "components", "children"},
              "a template instance");
    // The order of these steps decides what each one sees. The template's nodes must exist before
    // the header and overrides can write over them. The instance's own components and children
    // come last, so override paths and "Type[n]" indexes count only what the template brought.
    const int root = ExpandInstance(def, at, parent, depth);
    ParseHeader(def, at, nodes_[root]);
    // Only the instance's own id is registered. Ids used inside the template's file are not
    // carried over, so two instances of one template cannot clash.
    ParseId(def, at, root);
    if (def.contains("overrides")) ParseOverrides(def["overrides"], at / "overrides", root);
    if (def.contains("components")) ParseComponents(def["components"], at / "components", root);
    if (def.contains("children")) ParseChildren(def["children"], at / "children", root, depth);
    return root;
  }
  CheckKeys(def, at,
            {"name", "id", "tag", "layer", "active", "transform", "components", "children"},
            "an object");
  if (!def.contains("name")) Refuse(at, "expected an object definition with a \"name\"");
  // An index is kept instead of a reference because parsing the children grows nodes_ and may move
  // its elements.
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  nodes_[index].parent = parent;
  nodes_[index].file = file_;
  nodes_[index].pointer = at.to_string();
  // The link is stored on both sides, and adding it before the children are parsed keeps siblings
  // in authored order.
  if (parent >= 0) nodes_[parent].children.push_back(index);
  ParseHeader(def, at, nodes_[index]);
  ParseId(def, at, index);
  if (def.contains("components")) ParseComponents(def["components"], at / "components", index);
  if (def.contains("children")) ParseChildren(def["children"], at / "children", index, depth);
  return index;
}

// Copies the template's finished nodes to the end of nodes_, shifts the indexes inside them and
// returns the index of the copied root. The copies keep the file and pointer of the template, so
// check messages lead to where the object was authored.
int BlueprintParser::ExpandInstance(const nlohmann::json& def, const Pointer& at, int parent,
                                    int depth) {
  FieldValidator reader(library_, this, file_, at / "template");
  if (!def["template"].is_string())
    reader.Fail("the name of a template file, \"templates/<name>.json\"");
  const auto tmpl = library_.InstanceBlueprint(def["template"].get<std::string>(), reader);
  // The depth limit holds for the whole tree, the levels inside templates included.
  std::vector<int> levels(tmpl->nodes().size(), 0);
  for (std::size_t i = 0; i < tmpl->nodes().size(); ++i) {
    const int p = tmpl->nodes()[i].parent;
    // Parents come before their children, so the parent's level is already known. At depth 62, a
    // template node three levels below its root would stand at 65 and is refused.
    levels[i] = p < 0 ? 0 : levels[static_cast<std::size_t>(p)] + 1;
    if (depth + levels[i] > kMaxDepth) {
      Refuse(at / "template", "expected at most " + std::to_string(kMaxDepth) +
                                  " levels of children, counting those inside templates");
    }
  }
  const int offset = static_cast<int>(nodes_.size());
  // Each node is taken by value, so the shared template stays unchanged for its other instances.
  for (BlueprintNode node : tmpl->nodes()) {
    // With 5 nodes already present, the template's node 2 becomes node 7 and a parent index of 0
    // becomes 5, while the template's root is hung under `parent`.
    node.parent = node.parent < 0 ? parent : node.parent + offset;
    for (int& child : node.children) child += offset;
    for (auto& component : node.components) {
      for (auto& field : component.fields) {
        for (auto& ref : field.refs) {
          // References to templates and assets have no node and must keep their -1. Component
          // indexes need no shift, as they count within one object.
          if (ref.node >= 0) ref.node += offset;
        }
      }
    }
    nodes_.push_back(std::move(node));
  }
  // A template has exactly one root, its first node.
  if (parent >= 0) nodes_[parent].children.push_back(offset);
  return offset;
}

// Writes only what `def` contains. Plain objects, instances and overrides share it: a missing key
// leaves the node's default in the first case and the template's value in the other two. The parts
// of a transform are independent as well, so overriding the position keeps the rotation.
void BlueprintParser::ParseHeader(const nlohmann::json& def, const Pointer& at,
                                  BlueprintNode& node) {
  if (def.contains("name")) {
    if (!def["name"].is_string()) Refuse(at / "name", "expected the object's name (a string)");
    node.name = def["name"].get<std::string>();
  }
  if (def.contains("tag")) {
    if (!def["tag"].is_string()) Refuse(at / "tag", "expected a tag (a string)");
    node.tag = def["tag"].get<std::string>();
  }
  if (def.contains("layer")) {
    const auto& layer = def["layer"];
    if (!IsPhysicsLayer(layer)) Refuse(at / "layer", PhysicsLayerExpected());
    node.layer = layer.get<int>();
  }
  if (def.contains("active")) {
    if (!def["active"].is_boolean()) Refuse(at / "active", "expected true or false");
    node.active = def["active"].get<bool>();
  }
  if (def.contains("transform")) {
    const auto& t = def["transform"];
    const Pointer tat = at / "transform";
    if (!t.is_object()) Refuse(tat, "expected a transform {\"position\", \"rotation\", \"scale\"}");
    CheckKeys(t, tat, {"position", "rotation", "scale"}, "a transform");
    // Checks the shape through ReadVec3 before the range, since BeyondReach indexes the authored
    // array.
    const auto within = [&](const char* key) {
      const Vec3 v = ReadVec3(t[key], tat / key);
      if (const auto far = BeyondReach(t[key], v)) {
        Refuse(tat / key, std::string("expected an array of three numbers [x, y, z] from -10000 to "
                                      "10000 (") +
                              *far +
                              " is outside: farther out, 32-bit floats place objects in "
                              "steps coarser than a millimetre)");
      }
      return v;
    };
    if (t.contains("position")) node.position = within("position");
    // Angles are not distances, so they skip the range check.
    if (t.contains("rotation")) node.rotation = ReadVec3(t["rotation"], tat / "rotation");
    if (t.contains("scale")) node.scale = within("scale");
  }
}

// Registers the object for "#id" references. A slash is forbidden because FindNode splits
// "#id/Child" there. The stored index stays right because nodes are only ever appended.
void BlueprintParser::ParseId(const nlohmann::json& def, const Pointer& at, int node) {
  if (!def.contains("id")) return;
  const auto& id = def["id"];
  if (!id.is_string() || id.get<std::string>().empty() ||
      id.get<std::string>().find('/') != std::string::npos)
    Refuse(at / "id", "expected an id: a non-empty string without '/'");
  const std::string key = id.get<std::string>();
  // idPointers_ serves this message alone: it tells the author where the id was used first.
  if (auto it = idPointers_.find(key); it != idPointers_.end())
    Refuse(at / "id", "expected an id unique in the file (\"" + key +
                          "\" is already the id of the object at " + it->second + ")");
  ids_[key] = node;
  idPointers_[key] = at.to_string();
}

// Uses the same codec as component fields, so vectors are written alike everywhere. No parser is
// passed to the reader, because a vector holds no references.
Vec3 BlueprintParser::ReadVec3(const nlohmann::json& value, const Pointer& at) {
  FieldValidator reader(library_, nullptr, file_, at);
  Vec3 v;
  FieldCodec<Vec3>::Read(value, v, reader);
  return v;
}

// Adds the components to the node at once but leaves their fields for the second pass. A type must
// be registered, since its field list and factory are needed there.
void BlueprintParser::ParseComponents(const nlohmann::json& list, const Pointer& at, int node) {
  if (!list.is_array())
    Refuse(at, "expected an array of components {\"type\": ..., \"fields\": {...}}");
  for (std::size_t i = 0; i < list.size(); ++i) {
    const auto& entry = list[i];
    const Pointer cat = at / i;
    if (!entry.is_object() || !entry.contains("type"))
      Refuse(cat, "expected a component {\"type\": \"<registered type>\", \"fields\": {...}}");
    CheckKeys(entry, cat, {"type", "enabled", "fields"}, "a component");
    const auto& typeName = entry["type"];
    if (!typeName.is_string()) Refuse(cat / "type", "expected a component type name (a string)");
    const ComponentType* type = library_.components().Find(typeName.get<std::string>());
    if (type == nullptr) {
      const auto names = library_.components().Names();
      Refuse(cat / "type",
             "unknown component type \"" + typeName.get<std::string>() +
                 "\"; expected a registered component type" +
                 (names.empty() ? " (none is registered)"
                                : ": " + JoinNames(names, typeName.get<std::string>())));
    }
    BlueprintComponent component;
    component.type = type;
    if (entry.contains("enabled")) {
      if (!entry["enabled"].is_boolean()) Refuse(cat / "enabled", "expected true or false");
      component.enabled = entry["enabled"].get<bool>();
    }
    nodes_[node].components.push_back(std::move(component));
    if (entry.contains("fields")) {
      // Node and component are stored as indexes because both vectors may still grow. The
      // component was just appended, so its index is the size minus one.
      pending_.push_back({node, static_cast<int>(nodes_[node].components.size()) - 1,
                          &entry["fields"], cat / "fields"});
    }
  }
}

// Changes objects that ExpandInstance has copied in. A path such as "Body/Wheel" is walked from
// the instance's root one child name at a time and must match exactly one child at each step.
void BlueprintParser::ParseOverrides(const nlohmann::json& overrides, const Pointer& at, int root) {
  if (!overrides.is_object())
    Refuse(at,
           "expected overrides: an object keyed by the path of an object in the instance "
           "(\".\" for its root)");
  for (const auto& [path, ov] : overrides.items()) {
    const Pointer oat = at / path;
    int target = root;
    if (path != ".") {
      for (const auto& name : SplitPath(path)) {
        const int child = ChildNamed(target, name);
        if (child < 0)
          Refuse(oat, "expected the path of an object in the instance (\"" + nodes_[target].name +
                          "\" has " + (child == -1 ? "no" : "several") + " children named \"" +
                          name + "\")");
        target = child;
      }
    }
    if (!ov.is_object())
      Refuse(oat, "expected an override {name, tag, layer, active, transform, components}");
    CheckKeys(ov, oat, {"name", "tag", "layer", "active", "transform", "components"},
              "an override");
    ParseHeader(ov, oat, nodes_[target]);
    if (!ov.contains("components")) continue;
    const auto& components = ov["components"];
    const Pointer cat = oat / "components";
    if (!components.is_object())
      Refuse(cat,
             "expected an object keyed by component type (\"Type\" or \"Type[n]\" for the "
             "n-th of that type) with the fields to override");
    for (const auto& [key, fields] : components.items()) {
      std::string typeName = key;
      int nth = 0;
      // "Wheel[2]" has its bracket at 5 and a length of 8, so one digit is cut out at 6. The index
      // counts from zero, and a bare "Wheel" means the first.
      if (const auto open = key.find('['); open != std::string::npos && key.back() == ']') {
        typeName = key.substr(0, open);
        const std::string digits = key.substr(open + 1, key.size() - open - 2);
        // At most three digits are let through, so std::stoi can neither overflow nor meet
        // anything but digits.
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
          Refuse(cat / key, "expected \"Type\" or \"Type[n]\" with a small index n");
        nth = std::stoi(digits);
      }
      int found = -1;
      const auto& list = nodes_[target].components;
      for (std::size_t k = 0, seen = 0; k < list.size(); ++k) {
        // `seen` advances only when the type matches. For the types A, B, A the key "A[1]" passes
        // the first A with 0 and stops at the last with 1.
        if (list[k].type->name == typeName && static_cast<int>(seen++) == nth) {
          found = static_cast<int>(k);
          break;
        }
      }
      if (found < 0)
        Refuse(cat / key, "expected a component of the object (\"" + nodes_[target].name +
                              "\" has no " + key + " component)");
      // Queued like a component's own fields. The second pass then replaces the template's value
      // field by field and leaves the fields not named here alone.
      pending_.push_back({target, found, &fields, cat / key});
    }
  }
}

// Second pass for one component: proves that each value can be read by its field's codec, then
// records the value with the references found in it.
void BlueprintParser::ValidateFields(const PendingFields& p) {
  BlueprintComponent& component = nodes_[p.node].components[p.component];
  const ComponentType& type = *component.type;
  if (!p.fields->is_object()) Refuse(p.at, "expected an object of " + type.name + " fields");
  // The codecs need a real component to write into. This one is thrown away at the end; only the
  // JSON and the references go into the blueprint.
  const std::unique_ptr<Component> scratch = type.create();
  for (const auto& [key, value] : p.fields->items()) {
    const FieldInfo* info = type.FindField(key);
    if (info == nullptr) {
      std::vector<std::string> names;
      for (const auto& f : type.fields) names.push_back(f.name);
      Refuse(p.at / key, "unknown field \"" + key + "\" of " + type.name + "; expected " +
                             (names.empty() ? "no fields" : "one of: " + JoinNames(names, key)));
    }
    FieldValidator reader(library_, this, file_, p.at / key);
    info->read(*scratch, value, reader);
    // The references are stored in the order the codec asked for them, which is the order binding
    // replays them in.
    BlueprintField field{info, value, reader.TakeRefs()};
    bool replaced = false;
    for (auto& existing : component.fields) {
      // A field the template already set is replaced, value and references together, so a
      // component holds at most one entry per field.
      if (existing.info == info) {
        existing = field;
        replaced = true;
      }
    }
    if (!replaced) component.fields.push_back(std::move(field));
  }
}

// Returns the index of the one child with that name, -1 for none and -2 for several, so callers
// can word the two failures differently. A negative parent searches the roots.
int BlueprintParser::ChildNamed(int parent, const std::string& name) const {
  int found = -1;
  auto consider = [&](int index) {
    if (nodes_[index].name != name) return;
    // The first match stores its index, a second turns it into -2, and further ones leave it
    // there.
    found = found == -1 ? index : -2;
  };
  if (parent < 0) {
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
      if (nodes_[i].parent < 0) consider(static_cast<int>(i));
    }
  } else {
    for (int child : nodes_[parent].children) consider(child);
  }
  return found;
}

// Resolves the text of a reference to a node index. "#car/Wheel" starts at the object with the id
// "car" and steps to its child; "Car/Wheel" looks for "Car" among the roots first. Names inside
// expanded templates can be reached by path, as their nodes are in nodes_ like the rest.
int BlueprintParser::FindNode(const std::string& ref, FieldReader& reader) const {
  const std::string expected =
      "an object reference: \"#id\", \"#id/Child/...\" or \"Root/Child/...\" naming an object of "
      "this file";
  if (ref.empty()) reader.Fail(expected);
  auto parts = SplitPath(ref);
  int node = -1;
  std::size_t next = 0;
  if (ref.front() == '#') {
    // `ref` is not empty here, so parts[0] exists. A lone "#" gives an empty id, which ParseId
    // never registers, and is refused.
    const std::string id = parts[0].substr(1);
    auto it = ids_.find(id);
    if (it == ids_.end()) reader.Fail(expected + " (no object has the id \"" + id + "\")");
    node = it->second;
    next = 1;
  }
  for (; next < parts.size(); ++next) {
    const int child = ChildNamed(node, parts[next]);
    if (child == -1)
      reader.Fail(expected + " (\"" + ref + "\" names nothing: " +
                  (node < 0 ? "no root object" : "\"" + nodes_[node].name + "\" has no child") +
                  " named \"" + parts[next] + "\")");
    if (child == -2)
      reader.Fail(expected + " (\"" + ref + "\" is ambiguous: several objects named \"" +
                  parts[next] + "\" stand there)");
    node = child;
  }
  // A non-empty reference has at least one part and each part either found a node or failed, so -1
  // is not returned.
  return node;
}

}  // namespace motorcade
