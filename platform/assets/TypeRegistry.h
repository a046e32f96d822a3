#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/assets/TypeBuilder.h"
#include "platform/assets/TypeInfo.h"
#include "platform/scene/Component.h"

namespace platform {

/// Reflection for components and plain records: names, fields, factories. Filled once at start-up by
/// each package's Register...Types(); read by the loaders (by name, while loading only), the recorder
/// and the inspector. Main thread only.
///
///   TypeRegistry::Get().Component<Wheel>("Wheel").Field("radius", &Wheel::radius);
///   TypeRegistry::Get().Record<Gear>("Gear").Field("ratio", &Gear::ratio);
class TypeRegistry {
 public:
  /// The process-wide registry.
  static TypeRegistry& Get();

  /// Registers (or returns the existing registration of) a component type built by the registry's factory.
  template <class T>
  TypeBuilder<T> Component(std::string name);
  /// Registers (or returns) a plain record: a nested field value or a data asset loaded by Resources.
  template <class T>
  TypeBuilder<T> Record(std::string name);
  /// Names the values of an enumeration, so JSON may give "FWD" instead of 0 for every field of type E.
  template <class E>
  void EnumValues(std::initializer_list<std::pair<const char*, E>> names);

  /// The registration by registered name, or nullptr (loading only: never per frame).
  const TypeInfo* Find(std::string_view name) const;
  /// The registration of a C++ type, or nullptr.
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  /// The registration of a live component's exact type, or nullptr.
  const TypeInfo* TypeOf(const platform::Component& c) const;
  /// Every registered type, in registration order.
  std::vector<const TypeInfo*> Types() const;
  /// Named values of an enumeration, or nullptr when none were given.
  const EnumNames* EnumValuesOf(std::type_index type) const;
  /// Registered name of a type, else its readable C++ name (used in messages).
  std::string NameOf(std::type_index type) const;

 private:
  TypeRegistry() = default;
  TypeInfo& Add(std::string name, TypeKind kind, std::type_index type);

  std::vector<std::unique_ptr<TypeInfo>> types_;
  std::vector<std::unique_ptr<TypeInfo>> rejected_;  // conflicting registrations, kept so builders stay valid
  std::unordered_map<std::string, TypeInfo*> byName_;
  std::unordered_map<std::type_index, TypeInfo*> byType_;
  std::unordered_map<std::type_index, EnumNames> enumNames_;
};

template <class T>
TypeBuilder<T> TypeRegistry::Component(std::string name) {
  static_assert(std::is_base_of_v<platform::Component, T>, "Component<T> needs a Component subclass");
  static_assert(std::is_default_constructible_v<T>, "registered components are built without arguments");
  TypeInfo& info = Add(std::move(name), TypeKind::Component, typeid(T));
  info.copyable_ = std::is_copy_constructible_v<T>;
  info.createComponent_ = [](const TypeInfo& self) -> std::unique_ptr<platform::Component> {
    auto c = std::make_unique<T>();
    PrepareComponent<T>(*c, self.name().c_str());
    return c;
  };
  info.objectOf_ = [](platform::Component& c) -> void* { return dynamic_cast<T*>(&c); };
  return TypeBuilder<T>(info);
}

template <class T>
TypeBuilder<T> TypeRegistry::Record(std::string name) {
  static_assert(!std::is_base_of_v<platform::Component, T>, "components register with Component<T>");
  static_assert(std::is_default_constructible_v<T> && std::is_copy_assignable_v<T>,
                "records are default-constructible, copyable structs");
  TypeInfo& info = Add(std::move(name), TypeKind::Record, typeid(T));
  info.copyable_ = true;
  info.createRecord_ = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
  return TypeBuilder<T>(info);
}

template <class E>
void TypeRegistry::EnumValues(std::initializer_list<std::pair<const char*, E>> names) {
  static_assert(std::is_enum_v<E>, "EnumValues takes an enumeration");
  EnumNames list;
  for (const auto& n : names) list.emplace_back(n.first, static_cast<int64_t>(n.second));
  enumNames_[std::type_index(typeid(E))] = std::move(list);
}

}  // namespace platform
