#pragma once

#include <memory>
#include <type_traits>

namespace platform {

class Object;

/// Shared slot that outlives its object; `target` is cleared when the object is destroyed, which is
/// how every Ref learns that its object is gone.
struct ObjectHandle {
  Object* target = nullptr;
};

/// Base of scene objects, transforms and components: identity plus the handle Refs hold.
/// Copying gives the copy a handle of its own (or, while cloning a template, the clone's
/// pre-made handle, so references inside the template land on the clone).
class Object {
 public:
  virtual ~Object();
  Object(const Object& other);
  Object& operator=(const Object&) { return *this; }  // identity is never assigned

  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

 protected:
  Object();

 private:
  friend class World;
  std::shared_ptr<ObjectHandle> handle_;
};

/// Maps template handles to clone handles while a tree is copied (see World::Instantiate).
/// Every Ref copied while a context is active is remapped through it.
class CloneContext {
 public:
  static thread_local CloneContext* current;

  virtual std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& h) const = 0;

 protected:
  ~CloneContext() = default;
};

/// Non-owning reference that reads empty once its target is destroyed. Never dangles.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : h_(target ? static_cast<const Object*>(target)->handle() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  Ref(const Ref& o) : h_(Remap(o.h_)) {}
  Ref(Ref&& o) noexcept : h_(std::move(o.h_)) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : h_(Remap(o.handle())) {}

  Ref& operator=(const Ref& o) {
    h_ = Remap(o.h_);
    return *this;
  }
  Ref& operator=(Ref&& o) noexcept {
    h_ = std::move(o.h_);
    return *this;
  }
  Ref& operator=(T* target) {
    h_ = target ? static_cast<const Object*>(target)->handle() : nullptr;
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    h_.reset();
    return *this;
  }

  /// The target, or nullptr once it has been destroyed (or was never set).
  T* get() const { return h_ && h_->target ? static_cast<T*>(h_->target) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }

  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

  const std::shared_ptr<ObjectHandle>& handle() const { return h_; }

 private:
  static std::shared_ptr<ObjectHandle> Remap(const std::shared_ptr<ObjectHandle>& h) {
    return CloneContext::current && h ? CloneContext::current->Remap(h) : h;
  }
  std::shared_ptr<ObjectHandle> h_;
};

}  // namespace platform
