#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/assets/ValueType.h"
#include "platform/core/Result.h"

namespace platform {

class Component;
class Transform;

/// Named integer values an Enum field also accepts as strings.
using EnumNames = std::vector<std::pair<std::string, int64_t>>;

/// One registered field: a member reached by address, or a property reached through getter and setter.
/// Accessors take the owner as a pointer to the registered type itself (see TypeInfo::ObjectOf).
struct FieldInfo {
  std::string name;
  const ValueType* type = nullptr;
  EnumNames enumNames;  // Enum fields registered with names
  bool property = false;

  std::function<void*(void* owner)> address;              // member fields
  std::function<void(const void* owner, void* out)> get;  // properties: copy the current value out
  std::function<void(void* owner, const void* in)> set;   // properties: pass a value to the setter
  std::function<std::shared_ptr<void>()> makeValue;       // properties: a default-valued temporary
  /// Optional rule on a loaded value: "" when it may be stored, else what is wanted ("must be > 0").
  std::function<std::string(const void* value)> check;
};

enum class TypeKind { Component, Record };

/// A registered component or record type: its name, its fields in registration order and a factory.
class TypeInfo {
 public:
  TypeInfo(std::string name, TypeKind kind, std::type_index type);

  /// The registered name (also the components' typeName()).
  const std::string& name() const { return name_; }
  TypeKind kind() const { return kind_; }
  std::type_index type() const { return type_; }
  /// Whether Instantiate can copy components of this type.
  bool copyable() const { return copyable_; }
  /// Fields in registration order (the order loading applies them in).
  const std::vector<FieldInfo>& fields() const { return fields_; }
  /// The field by name, or nullptr.
  const FieldInfo* FindField(std::string_view name) const;

  /// A new component of this type, stamped with its hook mask, cloner and registered name; nullptr for records.
  std::unique_ptr<Component> CreateComponent() const;
  /// A new default-valued record; nullptr for components.
  std::shared_ptr<void> CreateRecord() const;
  /// The component as a pointer to this type (what field accessors take); nullptr if it is not one.
  void* ObjectOf(Component& c) const;
  const void* ObjectOf(const Component& c) const;

  /// Every field as JSON; references as {"ref": path} relative to `base` when under it, else from their root.
  nlohmann::json ToJson(const void* owner, const Transform* base = nullptr) const;
  /// Sets one field from JSON (references excluded), or says why not, naming the field.
  Result<void> SetField(void* owner, std::string_view field, const nlohmann::json& value) const;

 private:
  template <class T>
  friend class TypeBuilder;
  friend class TypeRegistry;

  void AddField(FieldInfo field);

  std::string name_;
  TypeKind kind_;
  std::type_index type_;
  bool copyable_ = false;
  std::vector<FieldInfo> fields_;
  std::unique_ptr<Component> (*createComponent_)(const TypeInfo& self) = nullptr;
  std::shared_ptr<void> (*createRecord_)() = nullptr;
  void* (*objectOf_)(Component& c) = nullptr;
};

}  // namespace platform
