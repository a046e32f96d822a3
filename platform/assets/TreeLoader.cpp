/*
 * Turns a parsed JSON document into a tree of game objects under a template root. Begin checks and
 * counts the nodes and fills a work stack; Step pops nodes one at a time, and BuildNode creates
 * each object, applies its keys, components and overrides, and pushes its children. References met
 * on the way are queued in refs_ and set by Finish, since their targets may come later in the
 * file. Errors end in Fail, which drops both queues and destroys the partial tree, so the methods
 * in between only pass false upward.
 */
#include "platform/assets/TreeLoader.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "platform/assets/TemplateCache.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

using json = nlohmann::json;

// BuildNode refuses a key outside this list, so a misspelt key is reported instead of being
// silently ignored.
constexpr const char* kObjectKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                       "scale", "components", "children", "template", "overrides"};
// Keys allowed in an override entry that names no "component". Such an entry can change the object
// itself but cannot add components or children.
constexpr const char* kPoseKeys[] = {"path", "name", "tag", "layer", "active", "position", "rotation", "scale"};

template <size_t N>
bool OneOf(const std::string& key, const char* const (&keys)[N]) {
  return std::any_of(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; });
}

std::string ObjectWhere(const std::string& path) { return "object \"" + path + "\""; }

// "Car" and "Wheel" give "Car/Wheel"; an empty side adds no slash, so paths never start or end
// with one on its account.
std::string Join(const std::string& parent, const std::string& name) {
  if (name.empty()) return parent;
  return parent.empty() ? name : parent + "/" + name;
}

/// Objects in a tree of nodes and its depth, walked with a stack of its own: a file may nest deeper than
/// the thread's stack would allow.
struct TreeSize {
  int64_t objects = 0;
  int depth = 0;
};

// Adds to `size`, so one total can run over several roots. The walk stops as soon as a limit is
// passed, which leaves the result just beyond the limit rather than exact; callers only compare it
// with the limits. A "children" value that is not an array counts as no children here and is
// reported by BuildNode.
void CountObjects(const json& node, int startDepth, TreeSize& size) {
  std::vector<std::pair<const json*, int>> stack{{&node, startDepth + 1}};
  while (!stack.empty() && size.depth <= TreeLoader::kMaxDepth && size.objects <= TreeLoader::objectCap) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    ++size.objects;
    size.depth = std::max(size.depth, depth);
    if (!n->is_object()) continue;
    if (auto it = n->find("children"); it != n->end() && it->is_array())
      for (const json& child : *it) stack.emplace_back(&child, depth + 1);
  }
}

// Counts the root itself, at depth 1, so a lone object gives 1 object and depth 1.
TreeSize CountObjects(const Transform& root) {
  TreeSize size;
  std::vector<std::pair<const Transform*, int>> stack{{&root, 1}};
  while (!stack.empty()) {
    auto [t, depth] = stack.back();
    stack.pop_back();
    ++size.objects;
    size.depth = std::max(size.depth, depth);
    for (const Transform* child : t->children()) stack.emplace_back(child, depth + 1);
  }
  return size;
}

std::string TooMany() {
  return "the file would create more than " + std::to_string(TreeLoader::objectCap) + " objects";
}
std::string TooDeep() { return "objects nest deeper than " + std::to_string(TreeLoader::kMaxDepth) + " levels"; }

/// Name of a template from its resource path: the last step.
std::string LastStep(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The work stack holds pointers into document_, so the document has to stay in place until the
// last node is built.
TreeLoader::TreeLoader(World& world, std::string file, json document, Mode mode, std::string rootName)
    : world_(world),
      file_(std::move(file)),
      document_(std::make_unique<json>(std::move(document))),
      mode_(mode),
      rootName_(std::move(rootName)) {}

// Destroys a tree that was never released, for example when a load is dropped halfway. After
// Release root_ is null and nothing happens here.
TreeLoader::~TreeLoader() {
  if (root_) world_.DestroyImmediate(root_.get());
}

// The error is taken by value: its strings may be copies from an entry of refs_, which is cleared
// below. Queued references point into components of the tree, so they are dropped along with it.
// Nulling root_ keeps the destructor from destroying the tree a second time.
bool TreeLoader::Fail(Error error) {
  error_ = std::move(error);
  failed_ = true;
  work_.clear();
  refs_.clear();
  if (root_) world_.DestroyImmediate(root_.get());
  root_ = nullptr;
  return false;
}

bool TreeLoader::FailAt(const std::string& where, const std::string& field, const std::string& message) {
  return Fail(Error{file_, where, field, message});
}

bool TreeLoader::Begin() {
  const json& doc = *document_;
  begun_ = true;
  if (mode_ == Mode::Template) {
    if (!doc.is_object()) return FailAt("", "", "expected an object tree, got " + ValueCodec::Describe(doc));
    if (doc.contains("template")) return FailAt("", "", "the root of a template cannot itself be a template instance");
    TreeSize size;
    CountObjects(doc, 0, size);
    if (size.depth > kMaxDepth) return FailAt("", "", TooDeep());
    if (size.objects > objectCap) return FailAt("", "", TooMany());
    total_ = static_cast<int>(size.objects);
    // The null parent tells BuildNode to create the template root from this node; until then root_
    // is empty.
    work_.push_back(Work{&doc, nullptr, "", "", 1});
    return true;
  }
  if (!doc.is_object())
    return FailAt("", "", "expected a scene {\"name\": ..., \"objects\": [...]}, got " + ValueCodec::Describe(doc));
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "name" && it.key() != "objects") return FailAt("", "", "unknown key \"" + it.key() + "\"");
  if (auto name = doc.find("name"); name != doc.end()) {
    if (!name->is_string()) return FailAt("", "", "\"name\" must be a string, got " + ValueCodec::Describe(*name));
    sceneName_ = name->get<std::string>();
  }
  auto objects = doc.find("objects");
  if (objects != doc.end() && !objects->is_array())
    return FailAt("", "", "\"objects\" must be an array, got " + ValueCodec::Describe(*objects));
  // The holder exists before any node is built, because the scene's roots need a parent to be
  // created under. It is not an object of the file and counts in neither total_ nor created_.
  root_ = world_.CreateTemplate("Scene " + sceneName_);
  if (objects == doc.end()) return true;
  TreeSize size;
  for (const json& o : *objects) {
    // The same size is passed for each root, so the object cap covers the whole file and not one
    // root at a time.
    CountObjects(o, 0, size);
    if (size.depth > kMaxDepth) return FailAt("", "", TooDeep());
    if (size.objects > objectCap) return FailAt("", "", TooMany());
  }
  total_ = static_cast<int>(size.objects);
  // Reversed, so the work stack pops the objects in file order.
  for (size_t i = objects->size(); i-- > 0;)
    work_.push_back(Work{&(*objects)[i], &root_->transform(), "", "objects[" + std::to_string(i) + "]", 1});
  return true;
}

// Can be called again after the stack is empty and then does nothing. Once the load has failed it
// keeps returning false.
bool TreeLoader::Step(int budget) {
  if (failed_) return false;
  for (int i = 0; i < budget && !work_.empty(); ++i) {
    // Other code may have destroyed the tree between two calls, which would leave the stored
    // parent pointers dangling. A template root has no parent and is built while root_ is still
    // empty, so it is exempt.
    if (work_.back().parent && !root_) return Fail("the objects being built were destroyed");
    // The item is taken off the stack first, because BuildNode pushes children onto work_ and a
    // failure clears it; a reference into the vector would not survive either.
    Work w = std::move(work_.back());
    work_.pop_back();
    if (!BuildNode(w)) return false;
    ++done_;
  }
  return true;
}

// Builds one node and queues its children without descending into them, so the file's nesting does
// not use up the thread's stack. A failure at any point needs no undoing here, as Fail destroys
// the whole tree.
bool TreeLoader::BuildNode(const Work& w) {
  const json& node = *w.node;
  // Until a name is known, messages locate the node by its slot, as in "Car/children[2]".
  if (!node.is_object())
    return FailAt(ObjectWhere(Join(w.parentPath, w.slot)), "", "expected an object, got " + ValueCodec::Describe(node));

  auto nameIt = node.find("name");
  if (nameIt != node.end() && !nameIt->is_string())
    return FailAt(ObjectWhere(Join(w.parentPath, w.slot)), "name",
                  "expected a string, got " + ValueCodec::Describe(*nameIt));
  auto templateIt = node.find("template");
  if (templateIt != node.end() && !templateIt->is_string())
    return FailAt(ObjectWhere(Join(w.parentPath, w.slot)), "template",
                  "expected a resource path, got " + ValueCodec::Describe(*templateIt));
  // An explicit name comes first, then the last step of the template path ("Props/Lamp" gives
  // "Lamp"), then rootName_ for a template root, then a fixed default.
  std::string name = nameIt != node.end()              ? nameIt->get<std::string>()
                     : templateIt != node.end()        ? LastStep(templateIt->get<std::string>())
                     : !w.parent && !rootName_.empty() ? rootName_
                                                       : std::string("GameObject");
  const std::string path = Join(w.parentPath, name);
  const std::string where = ObjectWhere(path);
  for (auto it = node.begin(); it != node.end(); ++it)
    if (!OneOf(it.key(), kObjectKeys)) return FailAt(where, "", "unknown key \"" + it.key() + "\"");

  GameObject* go = nullptr;
  if (templateIt != node.end()) {
    const std::string templatePath = templateIt->get<std::string>();
    Result<GameObject*> loaded = world_.Module<TemplateCache>().Load(templatePath);
    if (!loaded) return FailAt(where, "", "template \"" + templatePath + "\": " + loaded.error().Text());
    GameObject* original = *loaded;
    // An instance brings its template's whole tree: templates of templates multiply, so count what it adds.
    const TreeSize adds = CountObjects(original->transform());
    // Both limits are tested before Instantiate, so an oversized copy is never made. Begin could
    // not do this, as it counts an instance as one node whatever its template holds.
    created_ += adds.objects;
    if (created_ > objectCap) return FailAt(where, "", TooMany());
    // The instance's root takes the node's own level, hence the minus 1. At depth 126 a template 3
    // levels deep reaches 125 + 3 = 128 and fits; at depth 127 it reaches 129 and is refused.
    if (w.depth - 1 + adds.depth > kMaxDepth) return FailAt(where, "", TooDeep());
    // Under a template parent the copy stays asleep, like everything else being built.
    go = world_.Instantiate(*original, w.parent);
    // Without a "name" key the instance takes the name of the template's root object, which can
    // differ from the last step of its path.
    if (nameIt == node.end()) name = original->name;
    go->name = name;
  } else if (!w.parent) {
    ++created_;
    go = world_.CreateTemplate(name);
    // Recorded at once, so that a failure later in this same node still destroys the new root.
    root_ = go;
  } else {
    if (++created_ > objectCap) return FailAt(where, "", TooMany());
    go = world_.CreateObject(name, w.parent);
  }

  if (!ApplyObjectKeys(*go, node, where)) return false;
  // A field written twice on one component (through "components" and again through "overrides") would
  // free the array its first references were queued into.
  std::set<std::pair<const void*, std::string>> written;
  if (auto it = node.find("components"); it != node.end()) {
    if (!it->is_array()) return FailAt(where, "components", "expected an array, got " + ValueCodec::Describe(*it));
    if (!AddComponents(*go, *it, where, written)) return false;
  }
  // Runs after "components", so an override can reach a component added by this node. Objects from
  // this node's "children" are not built yet, so an override path cannot name them.
  if (auto it = node.find("overrides"); it != node.end()) {
    if (templateIt == node.end()) return FailAt(where, "", "\"overrides\" applies to template instances only");
    if (!it->is_array()) return FailAt(where, "overrides", "expected an array, got " + ValueCodec::Describe(*it));
    if (!ApplyOverrides(*go, *it, path, written)) return false;
  }
  if (auto it = node.find("children"); it != node.end()) {
    if (!it->is_array()) return FailAt(where, "children", "expected an array, got " + ValueCodec::Describe(*it));
    // Pushed in reverse, so children[0] is popped first. Each child's own subtree is finished
    // before the next sibling starts.
    for (size_t i = it->size(); i-- > 0;)
      work_.push_back(Work{&(*it)[i], &go->transform(), path, "children[" + std::to_string(i) + "]", w.depth + 1});
  }
  return true;
}

// Serves both file nodes and override entries. Absent keys leave the object as it is, which is how
// an instance keeps its template's values. Unknown keys are ignored here because both callers have
// already refused them.
bool TreeLoader::ApplyObjectKeys(GameObject& go, const json& node, const std::string& where) {
  ReadContext ctx;
  ctx.where = where;
  // Returns 0 for an absent key, 1 for a value read and -1 for a failure, with the message left in
  // ctx.error. The field name is set before reading so that the message can point to it.
  auto read = [&](const char* key, const ValueType& type, void* value) {
    auto it = node.find(key);
    if (it == node.end()) return 0;
    ctx.field = key;
    return ValueCodec::Read(type, *it, value, ctx) ? 1 : -1;
  };
  std::string text;
  int r = read("name", ValueTypeOf<std::string>(), &text);
  if (r < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.name = text;
  if ((r = read("tag", ValueTypeOf<std::string>(), &text)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.tag = text;
  int32_t layer = 0;
  if ((r = read("layer", ValueTypeOf<int32_t>(), &layer)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) {
    if (layer < 0 || layer > 31) return FailAt(where, "layer", std::to_string(layer) + " is outside 0-31");
    go.SetLayer(layer);
  }
  bool active = true;
  if ((r = read("active", ValueTypeOf<bool>(), &active)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.SetActive(active);
  Vec3 v(0.0f);
  if ((r = read("position", ValueTypeOf<Vec3>(), &v)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.transform().SetLocalPosition(v);
  Quat q = IdentityQuat();
  if ((r = read("rotation", ValueTypeOf<Quat>(), &q)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.transform().SetLocalRotation(q);
  if ((r = read("scale", ValueTypeOf<Vec3>(), &v)) < 0) return FailAt(where, ctx.field, ctx.error);
  if (r > 0) go.transform().SetLocalScale(v);
  return true;
}

// Creates the listed components in file order and fills their fields. The names of those fields go
// into `written`, which ApplyOverrides consults later for the same node.
bool TreeLoader::AddComponents(GameObject& go, const json& list, const std::string& where, WrittenFields& written) {
  const TypeRegistry& registry = TypeRegistry::Get();
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    const std::string slot = "components[" + std::to_string(i) + "]";
    if (!entry.is_object()) return FailAt(where, slot, "expected an object, got " + ValueCodec::Describe(entry));
    auto typeIt = entry.find("type");
    if (typeIt == entry.end() || !typeIt->is_string())
      return FailAt(where, slot, "a component needs \"type\": the registered type name");
    const std::string typeName = typeIt->get<std::string>();
    const TypeInfo* info = registry.Find(typeName);
    if (!info) return FailAt(where, "", "unknown component type \"" + typeName + "\"");
    if (info->kind() != TypeKind::Component)
      return FailAt(where, "", "\"" + typeName + "\" is a record type, not a component");
    const std::string componentWhere = where + ": component " + typeName;
    std::unique_ptr<Component> c = info->CreateComponent();
    if (auto en = entry.find("enabled"); en != entry.end()) {
      if (!en->is_boolean())
        return FailAt(componentWhere, "enabled", "expected true or false, got " + ValueCodec::Describe(*en));
      c->SetEnabled(en->get<bool>());
    }
    // Taken while `c` still holds the component, as the pointer is empty after the move into
    // AddComponent. The component itself stays at the same address, so `owner` can still be used
    // for reading.
    void* owner = info->ObjectOf(*c);
    for (auto f = entry.begin(); f != entry.end(); ++f)
      if (f.key() != "type" && f.key() != "enabled") written.emplace(c.get(), f.key());
    go.AddComponent(std::move(c));
    ReadContext ctx;
    ctx.where = componentWhere;
    // References cannot be set yet, as their targets may not exist; reading puts them in refs_ for
    // Finish.
    ctx.refs = &refs_;
    if (!ValueCodec::ReadFields(*info, entry, owner, ctx, {"type", "enabled"}))
      return FailAt(ctx.where, ctx.field, ctx.error);
  }
  return true;
}

// Changes the fresh copy made by BuildNode, not the cached template. Entries are applied in list
// order, so when two of them set the position of the same object, the later one wins; component
// fields are stricter and may be written only once.
bool TreeLoader::ApplyOverrides(GameObject& instance, const json& list, const std::string& path,
                                WrittenFields& written) {
  const TypeRegistry& registry = TypeRegistry::Get();
  for (size_t i = 0; i < list.size(); ++i) {
    const json& entry = list[i];
    const std::string where = ObjectWhere(path) + ": overrides[" + std::to_string(i) + "]";
    if (!entry.is_object()) return FailAt(where, "", "expected an object, got " + ValueCodec::Describe(entry));
    std::string sub;
    if (auto p = entry.find("path"); p != entry.end()) {
      if (!p->is_string()) return FailAt(where, "path", "expected a string, got " + ValueCodec::Describe(*p));
      sub = p->get<std::string>();
    }
    Transform* target = instance.transform().Find(sub);
    if (!target) return FailAt(where, "", "\"" + sub + "\" names no object in the instance");
    const std::string targetPath = Join(path, sub);
    auto componentIt = entry.find("component");
    if (componentIt == entry.end()) {
      // An entry without "component" changes the object itself, so its keys are checked against
      // the shorter list.
      for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!OneOf(it.key(), kPoseKeys)) return FailAt(where, "", "unknown key \"" + it.key() + "\"");
      if (!ApplyObjectKeys(target->gameObject(), entry, ObjectWhere(targetPath))) return false;
      continue;
    }
    if (!componentIt->is_string())
      return FailAt(where, "component", "expected a type name, got " + ValueCodec::Describe(*componentIt));
    const std::string typeName = componentIt->get<std::string>();
    const TypeInfo* info = registry.Find(typeName);
    if (!info || info->kind() != TypeKind::Component)
      return FailAt(where, "", "unknown component type \"" + typeName + "\"");
    Component* c = nullptr;
    // Compares exact types, so a component derived from the named type does not match. With
    // several of the same type, the first one is changed.
    for (const auto& candidate : target->gameObject().components())
      if (std::type_index(typeid(*candidate)) == info->type()) {
        c = candidate.get();
        break;
      }
    if (!c) return FailAt(where, "", "object \"" + targetPath + "\" has no " + typeName + " component");
    if (auto en = entry.find("enabled"); en != entry.end()) {
      if (!en->is_boolean())
        return FailAt(where, "enabled", "expected true or false, got " + ValueCodec::Describe(*en));
      c->SetEnabled(en->get<bool>());
    }
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (it.key() == "path" || it.key() == "component" || it.key() == "enabled") continue;
      // The set holds pairs of component and field. Two entries may set different fields of one
      // component, but a second write to the same field is refused, even when the first came from
      // "components".
      if (!written.emplace(c, it.key()).second)
        return FailAt(where, it.key(), "already overridden on this " + typeName);
    }
    ReadContext ctx;
    ctx.where = ObjectWhere(targetPath) + ": component " + typeName;
    ctx.refs = &refs_;
    if (!ValueCodec::ReadFields(*info, entry, info->ObjectOf(*c), ctx, {"path", "component", "enabled"}))
      return FailAt(ctx.where, ctx.field, ctx.error);
  }
  return true;
}

// Resolves references only when the work stack is empty, since a reference may name an object that
// stands later in the file. Calling it too early is a failure like any other and destroys the
// tree.
bool TreeLoader::Finish() {
  if (failed_) return false;
  if (!built()) return Fail("references resolved before every object was built");
  if (!root_) return Fail("the objects being built were destroyed");
  for (const PendingRef& ref : refs_)
    if (!ResolveRef(ref)) return false;
  refs_.clear();
  return true;
}

// Paths start at root_. In a template that is the file's root object; in a scene it is the holder,
// so a path begins with the name of a scene root.
bool TreeLoader::ResolveRef(const PendingRef& ref) {
  const std::string quoted = "\"" + ref.path + "\"";
  // The holder is not an object of the scene, so nothing in a scene may refer to it.
  if (ref.path.empty() && mode_ == Mode::Scene)
    return FailAt(ref.where, ref.field, "a reference in a scene needs a path starting at a root object");
  Transform* t = root_->transform().Find(ref.path);
  if (!t) return FailAt(ref.where, ref.field, "reference " + quoted + " names no object");
  const ValueType& type = *ref.type;
  if (type.kind == ValueKind::ObjectRef) {
    type.setRef(ref.slot, &t->gameObject());
    return true;
  }
  if (type.kind == ValueKind::TransformRef) {
    type.setRef(ref.slot, t);
    return true;
  }
  const TypeRegistry& registry = TypeRegistry::Get();
  const std::string wanted = registry.NameOf(type.target);
  Component* chosen = nullptr;
  // A named component is looked up by exact type and then tested against the field's type, so a
  // field of a base type can take a derived component named here.
  if (!ref.component.empty()) {
    const TypeInfo* info = registry.Find(ref.component);
    if (!info || info->kind() != TypeKind::Component)
      return FailAt(ref.where, ref.field, "unknown component type \"" + ref.component + "\"");
    for (const auto& c : t->gameObject().components())
      if (std::type_index(typeid(*c)) == info->type()) {
        chosen = c.get();
        break;
      }
    if (!chosen) return FailAt(ref.where, ref.field, "object " + quoted + " has no " + ref.component + " component");
    if (!type.accepts(*chosen))
      return FailAt(ref.where, ref.field,
                    "component " + ref.component + " on " + quoted + " is not a " + wanted + " as the field needs");
  } else {
    // Without a name, exactly one component on the object must fit the field. All are counted
    // instead of stopping at the first, so that an ambiguous reference is reported and not settled
    // by component order.
    int matches = 0;
    for (const auto& c : t->gameObject().components())
      if (type.accepts(*c)) {
        if (!chosen) chosen = c.get();
        ++matches;
      }
    if (matches == 0) return FailAt(ref.where, ref.field, "object " + quoted + " has no " + wanted + " component");
    if (matches > 1)
      return FailAt(ref.where, ref.field,
                    "object " + quoted + " has " + std::to_string(matches) + " " + wanted +
                        " components; name one with \"component\"");
  }
  type.setRef(ref.slot, chosen);
  return true;
}

// Meant to follow a successful Finish. The caller becomes responsible for destroying the tree, and
// the loader no longer touches it.
GameObject* TreeLoader::Release() {
  GameObject* root = root_.get();
  root_ = nullptr;
  return root;
}

float TreeLoader::progress() const {
  // A scene without objects has nothing to divide by: it reads 0 before Begin and 1 afterwards.
  if (total_ <= 0) return built() ? 1.0f : 0.0f;
  // Both counts are in file nodes, with an instance counting as one, so 50 of 200 nodes gives 0.25
  // however large the templates are.
  return std::min(1.0f, static_cast<float>(done_) / static_cast<float>(total_));
}

}  // namespace platform
