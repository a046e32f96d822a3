/*
 * Runs the life of a scene: it creates and clones objects, switches their components on and off,
 * drives the frame loop and tears everything down. ActivateComponent is the gateway into play: it
 * calls Awake and OnEnable, puts the component into the per-hook lists that Dispatch walks, and
 * queues it for RunPendingStarts. Hooks can add, disable or destroy things while a list is being
 * walked, so removals mostly leave a mark (a null slot, a done or dead flag, a queued handle) and
 * the cleanup happens at a later fixed point. Frame calls those phases in order, and destruction
 * requested through Destroy lands at its end, in ProcessDestroys.
 */
#include "platform/scene/World.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/core/Result.h"
#include "platform/core/Time.h"

namespace platform {
namespace detail {
// ResumeRoutines raises this once per pass. It is a global, so the passes of several worlds share
// one rising sequence.
extern uint64_t g_routinePhase;
}

namespace {

World* g_active = nullptr;

// Seconds from a monotonic clock, so a change of the system time cannot distort the wall times in
// the stats. Only differences between two calls mean anything.
double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Parents come before their children and siblings keep their order. Inactive objects are included,
// so callers that care test activeInHierarchy themselves.
void CollectPreOrder(const GameObject& go, std::vector<const GameObject*>& out) {
  out.push_back(&go);
  for (const Transform* c : go.transform().children()) CollectPreOrder(c->gameObject(), out);
}

/// Handle map for one Instantiate: template objects to their copies.
class TreeCloneContext final : public CloneContext {
 public:
  std::unordered_map<const ObjectHandle*, std::shared_ptr<ObjectHandle>> map;
  // A handle that is not in the map belongs to something outside the copied tree and is returned
  // as it is, so the clone shares that target with the original.
  std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& h) const override {
    auto it = map.find(h.get());
    return it == map.end() ? h : it->second;
  }
};

}  // namespace

// Worlds stack: the new one takes over as active and remembers the one before it, which the
// destructor puts back together with its clock.
World::World() : previousActive_(g_active) {
  g_active = this;
  Time::Bind(&time_);  // each world runs its own clock
}

World::~World() {
  // Tear down as a scene unload would, so components get OnDisable/OnDestroy.
  for (auto* list : {&roots_, &templateRoots_}) {
    while (!list->empty()) DestroyObjectNow(list->back()->gameObject());
  }
  // The objects are gone by now, but records not yet swept still own coroutine frames, which must
  // be destroyed by hand. Modules are cleared last so that the OnDisable and OnDestroy hooks above
  // can still use them.
  for (auto& r : routines_)
    if (r->top) r->top.destroy();
  routines_.clear();
  modules_.clear();
  if (g_active == this) {
    g_active = previousActive_;
    Time::Bind(g_active ? &g_active->time_ : nullptr);
  }
}

World* World::Active() { return g_active; }

// ---------------------------------------------------------------- objects

GameObject* World::NewObject(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* go = owned.get();
  objects_.push_back(std::move(owned));
  return go;
}

// A new transform starts with its world cache stale, so linking it here needs no Touch. The object
// has no components yet, so there is nothing to activate either.
GameObject* World::CreateObject(std::string name, Transform* parent) {
  GameObject* go = NewObject(std::move(name));
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
  } else {
    roots_.push_back(&go->transform_);
  }
  return go;
}

GameObject* World::CreateTemplate(std::string name) {
  GameObject* go = NewObject(std::move(name));
  go->template_ = true;
  templateRoots_.push_back(&go->transform_);
  return go;
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  // Position and rotation are world values even when a parent is given, because they are set once
  // the clone is already linked to it.
  GameObject* clone = Instantiate(original, parent);
  if (clone) clone->transform().SetPositionAndRotation(position, rotation);
  return clone;
}

// Works in separate passes over the pre-order list: create every object and fill the handle map,
// link the hierarchy, copy the components, then attach the root and activate. A component's
// references can point anywhere in the tree, so the map must be complete before the first Clone.
// Activation comes last so that an Awake finds the whole copy in place.
GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  std::vector<const GameObject*> sources;
  CollectPreOrder(original, sources);

  TreeCloneContext ctx;
  std::vector<GameObject*> clones;
  clones.reserve(sources.size());
  std::unordered_map<const GameObject*, GameObject*> cloneOf;
  for (const GameObject* src : sources) {
    GameObject* c = NewObject(src->name);
    c->tag = src->tag;
    c->layer_ = src->layer_;
    c->activeSelf_ = src->activeSelf_;
    c->transform_.localPosition_ = src->transform_.localPosition_;
    c->transform_.localRotation_ = src->transform_.localRotation_;
    c->transform_.localScale_ = src->transform_.localScale_;
    // Objects and their transforms already have handles of their own. Components do not exist yet,
    // so each gets a fresh handle reserved in the map below; a reference from an early component
    // to a later one then finds its entry.
    ctx.map[src->handle().get()] = c->handle();
    ctx.map[src->transform_.handle().get()] = c->transform_.handle();
    for (const auto& comp : src->components_)
      if (!comp->destroying_) ctx.map[comp->handle().get()] = std::make_shared<ObjectHandle>();
    cloneOf[src] = c;
    clones.push_back(c);
  }
  // Hierarchy, in the template's child order.
  for (const GameObject* src : sources) {
    GameObject* c = cloneOf[src];
    for (const Transform* child : src->transform_.children()) {
      GameObject* cc = cloneOf[&child->gameObject()];
      cc->transform_.parent_ = &c->transform_;
      c->transform_.children_.push_back(&cc->transform_);
    }
  }
  // Components, with every reference they copy remapped into the clone.
  CloneContext* outer = CloneContext::current;
  CloneContext::current = &ctx;
  for (size_t i = 0; i < sources.size(); ++i) {
    for (const auto& comp : sources[i]->components_) {
      if (comp->destroying_) continue;
      std::unique_ptr<Component> copy = comp->Clone();
      if (!copy) {
        Log::Error("Instantiate: " + On(comp->typeName(), sources[i]->path()) +
                   "the component cannot be copied; the clone goes without it.");
        continue;
      }
      copy->owner_ = clones[i];
      clones[i]->components_.push_back(std::move(copy));
    }
  }
  CloneContext::current = outer;

  GameObject* root = clones.front();
  root->persistent_ = false;
  root->template_ = false;
  if (parent) {
    root->transform_.parent_ = parent;
    parent->children_.push_back(&root->transform_);
  } else {
    roots_.push_back(&root->transform_);
  }
  // The pose fields were written directly, without the setters, so the change has to be announced
  // here.
  root->transform_.Touch();
  if (root->activeInHierarchy()) ActivateTree(*root);
  return root;
}

void World::Destroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0.0f) {
    // The handle is stored instead of the pointer, since the object may be destroyed by other
    // means before the delay is over. A delayed request does not set pendingDestroy_, so an
    // immediate request made meanwhile still goes through.
    delayedDestroy_.push_back({object->handle(), Time::time() + static_cast<double>(delay)});
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // A second request in the same frame is dropped here for objects. A component may be queued
    // twice; the later entry finds its handle cleared and is skipped.
    if (go->pendingDestroy_) return;
    go->pendingDestroy_ = true;
  }
  deferredDestroy_.push_back(object->handle());
}

void World::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* go = dynamic_cast<GameObject*>(object))
    DestroyObjectNow(*go);
  else if (auto* c = dynamic_cast<Component*>(object))
    DestroyComponentNow(*c);
  else
    Log::Error("DestroyImmediate: a transform goes with its object; destroy the object instead.");
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform_.parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects; '" + object->name + "' is kept with its root.");
    object = &object->transform_.root()->gameObject();
  }
  object->persistent_ = true;
}

void World::ClearScene() {
  // The roots are gathered first because each teardown edits roots_. A child that an OnDestroy
  // moves out to the scene root is not in this list and so survives.
  std::vector<GameObject*> doomed;
  for (Transform* r : roots_)
    if (!r->gameObject().persistent_) doomed.push_back(&r->gameObject());
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) DestroyObjectNow(**it);
}

// With a slash, the first step must name a root and the rest is looked up below it; when several
// roots share that name, the search goes on to the next one if the path is missing or its target
// inactive. Without a slash, the first active match in hierarchy order wins.
GameObject* World::Find(std::string_view nameOrPath) const {
  const size_t slash = nameOrPath.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = nameOrPath.substr(0, slash);
    for (Transform* r : roots_)
      if (r->gameObject().name == rootName)
        if (Transform* t = r->Find(nameOrPath.substr(slash + 1)); t && t->gameObject().activeInHierarchy())
          return &t->gameObject();
    return nullptr;
  }
  std::vector<const GameObject*> all;
  for (Transform* r : roots_) CollectPreOrder(r->gameObject(), all);
  for (const GameObject* g : all)
    if (g->name == nameOrPath && g->activeInHierarchy()) return const_cast<GameObject*>(g);
  return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto all = FindGameObjectsWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<const GameObject*> all;
  for (Transform* r : roots_) CollectPreOrder(r->gameObject(), all);
  std::vector<GameObject*> out;
  for (const GameObject* g : all)
    if (g->tag == tag && g->activeInHierarchy()) out.push_back(const_cast<GameObject*>(g));
  return out;
}

// ---------------------------------------------------------------- lifecycle

void World::OnComponentAdded(Component& c) {
  if (c.owner_->activeInHierarchy()) ActivateComponent(c);
}

void World::OnComponentEnabledChanged(Component& c) {
  // Nothing is lost for an inactive owner: enabled_ keeps the new value and ActivateComponent
  // reads it when the object is switched on.
  if (!c.owner_->activeInHierarchy() || c.destroying_) return;
  if (c.enabled_)
    ActivateComponent(c);
  else
    DeactivateComponent(c);
}

void World::OnActiveChanged(GameObject& go) {
  if (go.activeInHierarchy())
    ActivateTree(go);
  else
    DeactivateTree(go);
}

// Expects parent_ to hold the new parent already. A null parent on either side means the root
// list, so the transform leaves or joins that list; moving a root to root takes it out and appends
// it at the end. For the activity test, the top level counts as active for scene objects and
// inactive for templates.
void World::OnParentChanged(Transform& t, Transform* oldParent) {
  auto& list = t.gameObject().template_ ? templateRoots_ : roots_;
  if (!oldParent) list.erase(std::remove(list.begin(), list.end(), &t), list.end());
  if (!t.parent_) list.push_back(&t);
  // A move between an active and an inactive parent switches the subtree on or off.
  const bool wasActive = oldParent ? oldParent->gameObject().activeInHierarchy() : !t.gameObject().template_;
  const bool nowActive = t.parent_ ? t.parent_->gameObject().activeInHierarchy() : !t.gameObject().template_;
  if (wasActive != nowActive && t.gameObject().activeSelf_) {
    if (nowActive)
      ActivateTree(t.gameObject());
    else
      DeactivateTree(t.gameObject());
  }
}

// Switching an object on or off happens during play (lamps, indicators), so the walk order is kept
// in reused buffers, one per nesting level (an Awake or OnEnable may switch another tree).
std::vector<const GameObject*>& World::TreeOrder(GameObject& root) {
  // Claims one nesting level, which the caller must give back with --treeDepth_ when its walk
  // ends. If a level is not released, every later walk uses a deeper buffer; if it is released too
  // early, a nested walk overwrites the order still in use.
  if (treeDepth_ == treeOrders_.size()) treeOrders_.emplace_back();
  std::vector<const GameObject*>& order = treeOrders_[treeDepth_++];
  order.clear();
  CollectPreOrder(root, order);
  return order;
}

void World::ActivateTree(GameObject& root) {
  std::vector<const GameObject*>& order = TreeOrder(root);
  for (const GameObject* cg : order) {
    auto& g = const_cast<GameObject&>(*cg);
    // Asked again for each object, because an inactive child keeps its own subtree off and an
    // earlier Awake or OnEnable may have switched part of the tree off.
    if (!g.activeInHierarchy()) continue;
    // Index loop: Awake may add components to its own object.
    for (size_t i = 0; i < g.components_.size(); ++i) ActivateComponent(*g.components_[i]);
  }
  --treeDepth_;
}

void World::DeactivateTree(GameObject& root) {
  std::vector<const GameObject*>& order = TreeOrder(root);
  for (const GameObject* cg : order) {
    auto& g = const_cast<GameObject&>(*cg);
    // Components that were not enabled need no filter here: DeactivateComponent ignores those
    // whose enabledCalled_ is false.
    for (size_t i = 0; i < g.components_.size(); ++i) DeactivateComponent(*g.components_[i]);
    // A deactivated object's routines end, as they would on a phone build.
    for (auto& c : g.components_) StopRoutines(c.get());
  }
  --treeDepth_;
}

// Awake runs once and does so even for a disabled component, as long as its object is active. The
// flags are set before the hooks they stand for, so a hook that leads back here does not run
// twice.
void World::ActivateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    if (c.HasHook(kHookAwake)) c.Awake();
  }
  // Tested after Awake because Awake may have disabled or destroyed the component or switched its
  // object off. enabledCalled_ keeps OnEnable and OnDisable strictly paired.
  if (!c.enabled_ || c.enabledCalled_ || c.destroying_ || !c.owner_->activeInHierarchy()) return;
  c.enabledCalled_ = true;
  if (c.HasHook(kHookOnEnable)) c.OnEnable();
  if (!c.enabledCalled_) return;  // disabled from inside OnEnable
  Register(c);
  // A component switched off and on before its Start can be queued twice; RunPendingStarts skips
  // the second entry by started_.
  if (!c.started_) pendingStart_.push_back(c.handle());
}

void World::DeactivateComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  Unregister(c);
  if (c.HasHook(kHookOnDisable)) c.OnDisable();
}

void World::Register(Component& c) {
  // The order must match the List enum, whose values index both lists_ and slots_: 0 update, 1
  // late, 2 fixed.
  const Hook hooks[3] = {kHookUpdate, kHookLateUpdate, kHookFixedUpdate};
  for (int l = 0; l < 3; ++l) {
    if (!c.HasHook(hooks[l]) || c.slots_[l] >= 0) continue;
    c.slots_[l] = static_cast<int>(lists_[l].size());
    lists_[l].push_back(&c);
  }
}

void World::Unregister(Component& c) {
  for (int l = 0; l < 3; ++l) {
    if (c.slots_[l] < 0) continue;
    // The slot is nulled, not erased, because Dispatch may be walking this list by index. Erasing
    // would shift the following components, making the pass miss one and leaving their slots_
    // wrong.
    lists_[l][static_cast<size_t>(c.slots_[l])] = nullptr;
    c.slots_[l] = -1;
    listHoles_ = true;
  }
}

// Must not run during a Dispatch, so Frame calls it once all hooks of the frame are done. For
// example, [A, null, C] becomes [A, C] and C's slot goes from 2 to 1.
void World::CompactLists() {
  if (!listHoles_) return;
  for (int l = 0; l < 3; ++l) {
    auto& list = lists_[l];
    std::erase(list, nullptr);
    for (size_t i = 0; i < list.size(); ++i) list[i]->slots_[l] = static_cast<int>(i);
  }
  listHoles_ = false;
}

void World::RunPendingStarts() {
  // Starts may enable further components; bounded so a component that re-adds itself cannot hang the loop.
  for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
    std::vector<std::shared_ptr<ObjectHandle>> batch;
    // Swapping leaves pendingStart_ empty to collect what these Starts enable, which the next
    // round takes. Anything left after 64 rounds stays queued for the next call.
    batch.swap(pendingStart_);
    for (auto& h : batch) {
      auto* c = static_cast<Component*>(h->target);
      // A component disabled before its Start is dropped from the queue here; ActivateComponent
      // queues it again when it is re-enabled, since started_ is still false.
      if (!c || c->started_ || !c->enabledCalled_ || c->destroying_) continue;
      c->started_ = true;
      if (c->HasHook(kHookStart)) c->Start();
    }
  }
}

void World::Dispatch(List which, void (Component::*hook)(), int& count) {
  auto& list = lists_[which];
  const size_t n = list.size();  // components enabled during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    // Null marks a component unregistered since the last compaction. One that is enabled but not
    // yet started also waits, so no update hook runs before Start.
    if (!c || !c->started_) continue;
    (c->*hook)();
    ++count;
  }
}

void World::DestroyObjectNow(GameObject& go) {
  // Stops a second teardown when a hook run from here asks to destroy the same object again.
  if (go.destroyed_) return;
  go.destroyed_ = true;
  go.pendingDestroy_ = true;
  // The object's own components go first, so an OnDestroy can still move a child out of the tree
  // (a vehicle hands its camera rig back to the scene) and that child survives. Their memory stays
  // until the object is released, so children torn down next can still reach them.
  for (size_t i = go.components_.size(); i-- > 0;) {
    Component& c = *go.components_[i];
    if (c.destroying_) continue;
    c.destroying_ = true;
    DeactivateComponent(c);
    StopRoutines(&c);
    CancelTimers(&c);
    if (c.awoken_ && c.HasHook(kHookOnDestroy)) c.OnDestroy();
  }
  // Then whatever is still below it, last child first.
  while (!go.transform_.children_.empty()) DestroyObjectNow(go.transform_.children_.back()->gameObject());
  ReleaseObject(go);
}

void World::ReleaseObject(GameObject& go) {
  Transform& t = go.transform_;
  if (t.parent_) {
    t.DetachFromParent();
  } else {
    auto& list = go.template_ ? templateRoots_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), &t), list.end());
  }
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == &go; });
  if (it != objects_.end()) {
    // The object leaves objects_ before it dies: its place is filled with the last entry, which is
    // fine since the order has no meaning. Destructors then run against a list that is already
    // consistent.
    std::unique_ptr<GameObject> doomed = std::move(*it);
    *it = std::move(objects_.back());
    objects_.pop_back();
    // Components go first so their handles clear while the object still exists.
    doomed->components_.clear();
  }
}

void World::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  DeactivateComponent(c);
  StopRoutines(&c);
  CancelTimers(&c);
  if (c.awoken_ && c.HasHook(kHookOnDestroy)) c.OnDestroy();
  // The position is looked up only now, because the hooks above may have changed the component
  // list. Erasing frees the component, so `c` must not be used afterwards.
  auto& list = c.owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);
}

void World::ProcessDestroys() {
  if (!delayedDestroy_.empty()) {
    const double now = Time::time();
    for (auto& d : delayedDestroy_)
      if (d.target && d.at <= now) {
        // Goes through Destroy without a delay, so an expired entry joins deferredDestroy_ and is
        // handled by the loop below in this same frame.
        if (d.target->target) Destroy(d.target->target);
        d.target.reset();
      }
    std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.target; });
  }
  // Destroys requested by OnDestroy hooks join the same pass.
  for (size_t i = 0; i < deferredDestroy_.size(); ++i) {
    // A null target means the object already went, for instance together with its parent earlier
    // in this pass.
    Object* o = deferredDestroy_[i]->target;
    if (!o) continue;
    if (auto* go = dynamic_cast<GameObject*>(o))
      DestroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(o))
      DestroyComponentNow(*c);
  }
  deferredDestroy_.clear();
}

// ---------------------------------------------------------------- routines and timers

RoutineId World::StartRoutine(Component& owner, Routine routine) {
  if (!owner.owner_ || !owner.owner_->activeInHierarchy()) {
    Log::Warning("Routine could not be started because '" + (owner.owner_ ? owner.owner_->name : std::string("?")) +
                 "' is inactive.");
    return 0;
  }
  // Ownership of the coroutine frame passes to the record; from here on SweepRoutines or the
  // world's destructor must destroy it.
  Routine::Handle h = routine.release();
  if (!h) return 0;
  std::unique_ptr<RoutineRecord> rec;
  if (spareRecords_.empty()) {
    rec = std::make_unique<RoutineRecord>();
  } else {
    rec = std::move(spareRecords_.back());
    spareRecords_.pop_back();
    *rec = RoutineRecord{};
  }
  rec->id = ++nextRoutineId_;
  rec->owner = &owner;
  rec->top = h;
  rec->leaf = h;
  h.promise().record = rec.get();
  RoutineRecord* r = rec.get();
  routines_.push_back(std::move(rec));
  // A routine may start another while it runs, so the outer one is put back afterwards. The depth
  // counter holds off sweeping while any coroutine is on the call stack.
  RoutineRecord* outer = running_;
  running_ = r;
  ++routineDepth_;
  r->leaf.resume();
  --routineDepth_;
  running_ = outer;
  // Read before the sweep, which may move a finished record to the spares.
  const RoutineId id = r->done ? 0 : r->id;
  if (routineDepth_ == 0) SweepRoutines();
  return id;
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r->id == id && !r->done) {
      r->done = true;
      // A routine that stops itself is freed when it next suspends.
      if (r.get() != running_ && routineDepth_ == 0) SweepRoutines();
      return;
    }
}

// Only marks the records when called from inside a routine; the outermost StartRoutine or
// ResumeRoutines then sweeps them.
void World::StopRoutines(const void* owner) {
  for (auto& r : routines_)
    if (r->owner == owner) r->done = true;
  if (routineDepth_ == 0) SweepRoutines();
}

// Packs the surviving records to the front in their old order and recycles the rest. With records
// A, B (done) and C, C moves to index 1 and the list shrinks to 2. The running record is kept even
// when done, since its frame cannot be destroyed while it executes.
void World::SweepRoutines() {
  size_t kept = 0;
  for (size_t i = 0; i < routines_.size(); ++i) {
    std::unique_ptr<RoutineRecord>& r = routines_[i];
    if (!r->done || r.get() == running_) {
      if (kept != i) routines_[kept] = std::move(r);
      ++kept;
      continue;
    }
    if (r->top) r->top.destroy();
    // Frees whatever the condition captured now, not when the spare record is next used.
    r->predicate = nullptr;
    spareRecords_.push_back(std::move(r));
  }
  routines_.resize(kept);
}

// Frame calls this with three kinds. The Seconds pass also serves real-time waits, next-frame
// waits and conditions; the physics-step and end-of-frame passes each serve only their own.
void World::ResumeRoutines(WaitKind kind) {
  const uint64_t phase = ++detail::g_routinePhase;
  // Routines started during the pass are appended beyond n and are not visited by it. The depth
  // counter keeps the list from being packed under this index.
  const size_t n = routines_.size();
  ++routineDepth_;
  for (size_t i = 0; i < n; ++i) {
    RoutineRecord* r = routines_[i].get();
    if (r->done || r->phase >= phase) continue;
    bool due = false;
    switch (r->wait) {
      case WaitKind::Seconds:
        due = kind == WaitKind::Seconds && Time::time() >= r->until;
        break;
      case WaitKind::SecondsRealtime:
        due = kind == WaitKind::Seconds && Time::unscaledTime() >= r->until;
        break;
      case WaitKind::NextFrame:
        due = kind == WaitKind::Seconds;
        break;
      case WaitKind::Until:
        due = kind == WaitKind::Seconds && r->predicate && r->predicate();
        break;
      case WaitKind::NextPhysicsStep:
        due = kind == WaitKind::NextPhysicsStep;
        break;
      case WaitKind::EndOfFrame:
        due = kind == WaitKind::EndOfFrame;
        break;
      case WaitKind::None:
        break;
    }
    // done is checked again because evaluating the predicate may have stopped the routine.
    if (!due || r->done) continue;
    r->wait = WaitKind::None;
    running_ = r;
    r->leaf.resume();
    running_ = nullptr;
  }
  --routineDepth_;
  if (routineDepth_ == 0) SweepRoutines();
}

void World::AddTimer(Component& owner, std::function<void()> fn, float delay, float interval) {
  // The raw owner pointer is only compared, in CancelTimers; the handle is what tells RunTimers
  // whether the owner still exists. A negative delay counts as 0, and an interval of 0 or less
  // makes the timer fire once.
  timers_.push_back(Timer{++nextTimerId_, &owner, owner.handle(), std::move(fn),
                          Time::time() + static_cast<double>(std::max(0.0f, delay)), interval, true});
}

void World::CancelTimers(const void* owner) {
  // Marked, not erased, since a timer's own callback may cancel timers while RunTimers is indexing
  // the list.
  for (auto& t : timers_)
    if (t.owner == owner) t.live = false;
}

void World::RunTimers() {
  const double now = Time::time();
  const size_t n = timers_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!timers_[i].live || timers_[i].next > now) continue;
    auto* owner = static_cast<Component*>(timers_[i].ownerHandle->target);
    if (!owner) {
      timers_[i].live = false;
      continue;
    }
    // The timer stays live and due while its owner is inactive, so it fires on the first pass
    // after the owner is switched back on.
    if (!owner->gameObject().activeInHierarchy()) continue;
    if (timers_[i].interval > 0.0f) {
      // At most one call per frame: a slow frame does not fire a burst of catch-up calls.
      timers_[i].next = std::max(timers_[i].next + timers_[i].interval, now);
    } else {
      timers_[i].live = false;
    }
    auto fn = timers_[i].fn;  // the call may add timers and move the list
    fn();
  }
  std::erase_if(timers_, [](const Timer& t) { return !t.live; });
}

// ---------------------------------------------------------------- frame loop

void World::PostEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

void World::PostFromAnyThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(postedMutex_);
  posted_.push_back(std::move(fn));
}

void World::Frame(float deltaTime) {
  const double frameStart = Now();
  Time::State& ts = time_;  // this world's clock (bound while it is the active one)
  deltaTime = std::max(0.0f, deltaTime);
  ts.unscaledDeltaTime = deltaTime;
  ts.deltaTime = deltaTime * ts.timeScale;
  ts.unscaledTime += deltaTime;
  ts.time += ts.deltaTime;
  ts.realtime += deltaTime;
  ++ts.frameCount;
  stats_ = FrameStats{};

  // 1. Input and work posted from other threads.
  {
    std::vector<std::function<void()>> posted;
    {
      // The lock covers only the swap. A posted function can therefore post again without
      // deadlocking, and that new work waits for the next frame.
      std::lock_guard<std::mutex> lock(postedMutex_);
      posted.swap(posted_);
    }
    for (auto& fn : posted) fn();
  }
  // Modules are walked by index throughout the frame because a hook may create one on first use
  // and so grow the list.
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeginFrame();

  // 2. Physics.
  RunPendingStarts();
  accumulator_ += ts.deltaTime;
  const double step = ts.fixedDeltaTime;
  const double physicsStart = Now();
  // The small tolerance lets a step run when rounding leaves the accumulator a hair short of it.
  // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 remains, giving an
  // interpolation of 0.5.
  while (accumulator_ + 1e-9 >= step && stats_.physicsSteps < ts.maxStepsPerFrame) {
    ts.inFixed = true;
    ts.fixedTime += step;
    Dispatch(kFixed, &Component::FixedUpdate, stats_.fixedUpdates);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->PhysicsStep(static_cast<float>(step));
    ResumeRoutines(WaitKind::NextPhysicsStep);
    ts.inFixed = false;
    accumulator_ -= step;
    ++stats_.physicsSteps;
    RunPendingStarts();
  }
  // Backlog beyond the step budget is dropped, so a long stall does not snowball.
  if (accumulator_ >= step) accumulator_ = std::fmod(accumulator_, step);
  ts.interpolation = static_cast<float>(accumulator_ / step);
  stats_.physicsSeconds = Now() - physicsStart;

  // 3. Update, routines, timers.
  RunPendingStarts();
  Dispatch(kUpdate, &Component::Update, stats_.updates);
  ResumeRoutines(WaitKind::Seconds);
  RunTimers();

  // 4. LateUpdate.
  Dispatch(kLate, &Component::LateUpdate, stats_.lateUpdates);

  // 5. Render.
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Render();

  // 6. End of frame.
  ResumeRoutines(WaitKind::EndOfFrame);
  for (size_t i = 0; i < endOfFrame_.size(); ++i) {
    // Moved out first because the function may post another action and so reallocate the list.
    // Such an action still runs in this same loop.
    auto fn = std::move(endOfFrame_[i]);
    fn();
  }
  endOfFrame_.clear();
  // Comes after the end-of-frame actions so that what they destroy goes in this frame, and before
  // compaction so that the slots emptied by teardown are closed as well.
  ProcessDestroys();
  CompactLists();
  for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->EndFrame();
  stats_.frameSeconds = Now() - frameStart;
}

void World::RunFrames(int frames, float deltaTime) {
  for (int i = 0; i < frames; ++i) Frame(deltaTime);
}

void World::RunFor(float seconds, float deltaTime) {
  if (deltaTime <= 0.0f) return;
  // Rounds up to whole frames: 1.05 seconds at 0.1 gives 11. The small subtraction keeps a
  // quotient that rounding pushed just above a whole number from adding a frame.
  const int frames = static_cast<int>(std::ceil(seconds / deltaTime - 1e-4f));
  RunFrames(frames, deltaTime);
}

}  // namespace platform
