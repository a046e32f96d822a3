/*
 * Keeps the process-wide table of registered types and answers lookups by name and by C++ type.
 * Add owns each TypeInfo through a unique_ptr, so the raw pointers in both maps and in the
 * builders survive growth of the vectors. Lookups return nullptr for something unregistered, and
 * NameOf falls back to the demangled C++ name so that messages stay readable.
 */
#include "platform/assets/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/core/Log.h"

namespace platform {

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, TypeKind kind, std::type_index type) {
  auto reject = [&](const std::string& why) -> TypeInfo& {
    Log::Error("TypeRegistry: " + why);
    // The caller still gets a usable TypeInfo to fill, but it enters neither map nor Types(), so
    // its fields have no effect on lookups.
    rejected_.push_back(std::make_unique<TypeInfo>(name, kind, type));
    return *rejected_.back();
  };
  const char* kindWord = kind == TypeKind::Component ? "component" : "record";
  if (auto it = byType_.find(type); it != byType_.end()) {
    TypeInfo& existing = *it->second;
    // The same type under the same name and kind is a repeat, not a conflict, so registration may
    // run twice.
    if (existing.name() == name && existing.kind() == kind) return existing;
    return reject(NameOf(type) + " is already registered as \"" + existing.name() + "\"; its registration as " +
                  kindWord + " \"" + name + "\" is ignored.");
  }
  if (name.empty()) return reject("a " + std::string(kindWord) + " type needs a name.");
  if (byName_.count(name))
    return reject("the name \"" + name + "\" is already taken by another type; " + NameOf(type) +
                  " is not registered.");
  types_.push_back(std::make_unique<TypeInfo>(name, kind, type));
  TypeInfo& info = *types_.back();
  byName_[info.name()] = &info;
  byType_.emplace(type, &info);
  return info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// typeid on the reference yields the dynamic type; an unregistered subclass of a registered
// component therefore gives nullptr.
const TypeInfo* TypeRegistry::TypeOf(const platform::Component& c) const { return Find(std::type_index(typeid(c))); }

std::vector<const TypeInfo*> TypeRegistry::Types() const {
  std::vector<const TypeInfo*> out;
  out.reserve(types_.size());
  for (const auto& t : types_) out.push_back(t.get());
  return out;
}

const EnumNames* TypeRegistry::EnumValuesOf(std::type_index type) const {
  auto it = enumNames_.find(type);
  return it == enumNames_.end() ? nullptr : &it->second;
}

std::string TypeRegistry::NameOf(std::type_index type) const {
  if (const TypeInfo* info = Find(type)) return info->name();
  int status = 0;
  // The returned buffer is malloc'ed, so it is copied into name before being freed; on failure it
  // is null and the mangled name is used.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Our own types read better without the namespace.
  if (name.rfind("platform::", 0) == 0) name.erase(0, 10);
  return name;
}

}  // namespace platform
