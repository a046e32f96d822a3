#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/ValueCodec.h"
#include "platform/core/Result.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"

namespace platform {

class Transform;
class World;

/// Builds the objects of one template or scene file inside a template root, so nothing it creates is
/// alive or visible until the caller takes the tree. Building can be spread over frames (Step); the first
/// error destroys everything built so far and keeps one message naming file, object, component and field.
///   Begin() -> Step(budget)... until built() -> Finish() (references) -> Release()
class TreeLoader {
 public:
  enum class Mode {
    Template,  // the document is the root object; it becomes a template root
    Scene,     // {"name", "objects": [...]}; the roots are built as children of a holding template
  };

  /// Deepest nesting a file may build, counting the objects its template instances bring; deeper files
  /// are refused rather than walked (tree operations elsewhere recurse per level).
  static constexpr int kMaxDepth = 128;
  /// Most objects one load may create, template instances counted with their whole trees. Hand-written
  /// scenes and templates hold thousands; the city is built in code and does not pass through here.
  static constexpr int64_t kMaxObjects = 250000;
  /// The cap in force (kMaxObjects unless a test lowers it to exercise the refusal quickly).
  static inline int64_t objectCap = kMaxObjects;

  /// `file` is the name shown in messages; `rootName` names a template root that has no "name".
  TreeLoader(World& world, std::string file, nlohmann::json document, Mode mode, std::string rootName = "");
  ~TreeLoader();
  TreeLoader(const TreeLoader&) = delete;
  TreeLoader& operator=(const TreeLoader&) = delete;

  /// Checks the top level and counts the objects to build.
  bool Begin();
  /// Builds up to `budget` more objects (a template instance counts as one).
  bool Step(int budget);
  /// Every object exists (references may still be unresolved).
  bool built() const { return begun_ && !failed_ && work_.empty(); }
  /// Resolves the references collected while building.
  bool Finish();
  /// Hands over the finished tree: the template root, or in Scene mode the template holding the scene roots.
  GameObject* Release();

  /// Fraction of objects built, 0..1.
  float progress() const;
  /// The first error, naming file, object, component and field.
  const Error& error() const { return error_; }
  /// The "name" given in a scene file ("" when absent).
  const std::string& sceneName() const { return sceneName_; }

 private:
  struct Work {
    const nlohmann::json* node;
    Transform* parent;       // nullptr: the template root itself
    std::string parentPath;  // object path of the parent ("" at the top)
    std::string slot;        // "objects[2]" / "children[2]", for nodes that are not objects
    int depth;               // 1 for a template root and for a scene's roots
  };
  using WrittenFields = std::set<std::pair<const void*, std::string>>;

  bool BuildNode(const Work& work);
  bool ApplyObjectKeys(GameObject& go, const nlohmann::json& node, const std::string& where);
  bool AddComponents(GameObject& go, const nlohmann::json& list, const std::string& where, WrittenFields& written);
  bool ApplyOverrides(GameObject& instance, const nlohmann::json& list, const std::string& path,
                      WrittenFields& written);
  bool ResolveRef(const PendingRef& ref);
  bool Fail(Error error);
  bool Fail(std::string message) { return Fail(Error{file_, "", "", std::move(message)}); }
  bool FailAt(const std::string& where, const std::string& field, const std::string& message);

  World& world_;
  std::string file_;
  std::unique_ptr<nlohmann::json> document_;
  Mode mode_;
  Ref<GameObject> root_;
  std::vector<Work> work_;
  std::vector<PendingRef> refs_;
  std::string rootName_;
  std::string sceneName_;
  Error error_;
  int total_ = 0;
  int64_t created_ = 0;
  int done_ = 0;
  bool begun_ = false;
  bool failed_ = false;
};

}  // namespace platform
