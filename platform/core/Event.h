#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

namespace platform {

/// Multicast event. Handlers may subscribe or unsubscribe while the event is being raised:
/// a handler added during a raise first runs on the next raise; one removed during a raise is not
/// called again, even later in the same raise (so a handler never reaches a torn-down owner).
template <class... Args>
class Event {
 public:
  using Id = uint64_t;

  /// Adds a free handler; the id removes it again.
  Id Add(std::function<void(Args...)> fn) { return Push(nullptr, {}, std::move(fn)); }
  Id operator+=(std::function<void(Args...)> fn) { return Add(std::move(fn)); }

  /// Adds a member handler, removable by (object, method) as a delegate would be.
  template <class T>
  Id Add(T* obj, void (T::*method)(Args...)) {
    return Push(obj, KeyOf(method), [obj, method](Args... a) { (obj->*method)(a...); });
  }

  void Remove(Id id) {
    for (auto& e : entries_)
      if (e.id == id && e.live) {
        Kill(e);
        break;
      }
    MaybeCompact();
  }
  void operator-=(Id id) { Remove(id); }

  /// Removes the first live subscription of (object, method), as a delegate's -= does.
  template <class T>
  void Remove(T* obj, void (T::*method)(Args...)) {
    const Key key = KeyOf(method);
    for (auto& e : entries_)
      if (e.live && e.target == obj && e.key == key) {
        Kill(e);
        break;
      }
    MaybeCompact();
  }

  /// Drops every handler whose target is obj (an owner going away).
  void RemoveAll(const void* obj) {
    for (auto& e : entries_)
      if (e.live && e.target == obj) Kill(e);
    MaybeCompact();
  }

  void Clear() {
    for (auto& e : entries_) Kill(e);
    MaybeCompact();
  }

  /// Calls the live handlers in subscription order.
  void Invoke(Args... args) {
    const size_t n = entries_.size();
    ++depth_;
    for (size_t i = 0; i < n; ++i) {
      if (!entries_[i].live) continue;
      // Safe to call in place: the deque keeps entries where they are when handlers add more, and
      // removed entries are only erased once the outermost raise is over.
      entries_[i].fn(args...);
    }
    if (--depth_ == 0 && dead_ > 0) Compact();
  }
  void operator()(Args... args) { Invoke(args...); }

  size_t Count() const { return entries_.size() - dead_; }
  bool Empty() const { return Count() == 0; }

 private:
  struct Key {
    unsigned char bytes[2 * sizeof(void*)] = {};
    bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  };
  struct Entry {
    Id id;
    const void* target;
    Key key;
    std::function<void(Args...)> fn;
    bool live;
  };

  template <class M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key::bytes));
    Key k;
    std::memcpy(k.bytes, &method, sizeof(M));
    return k;
  }

  Id Push(const void* target, Key key, std::function<void(Args...)> fn) {
    const Id id = ++next_;
    entries_.push_back(Entry{id, target, key, std::move(fn), true});
    return id;
  }

  void Kill(Entry& e) {
    if (!e.live) return;
    e.live = false;
    ++dead_;
  }

  void MaybeCompact() {
    if (depth_ == 0 && dead_ > 0) Compact();
  }

  void Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.live; });
    dead_ = 0;
  }

  std::deque<Entry> entries_;
  Id next_ = 0;
  size_t dead_ = 0;
  int depth_ = 0;
};

}  // namespace platform
