#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/assets/TypeInfo.h"
#include "platform/assets/ValueType.h"
#include "platform/core/Log.h"

namespace platform {

/// Adds fields to a registered type T; returned by TypeRegistry::Component / Record, calls chain.
/// A field registered again under the same name replaces the earlier one (registration may run twice).
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  /// A member field; its kind comes from the member's type. Members of a base class of T work too.
  template <class V, class B>
  TypeBuilder& Field(std::string name, V B::*member) {
    static_assert(!std::is_function_v<V>, "Field takes a data member; use Property for getter/setter pairs");
    static_assert(std::is_base_of_v<B, T>, "the member belongs to another type");
    return AddMember(std::move(name), &ValueTypeOf<V>(), member, {});
  }

  /// An enumeration, or an int32 holding one, optionally also accepting the given names in JSON.
  template <class V, class B>
  TypeBuilder& Enum(std::string name, V B::*member, std::initializer_list<std::pair<const char*, int64_t>> names = {}) {
    static_assert(std::is_enum_v<V> || std::is_same_v<V, int32_t>, "Enum takes an enumeration or int32 member");
    static_assert(std::is_base_of_v<B, T>, "the member belongs to another type");
    EnumNames list;
    for (const auto& n : names) list.emplace_back(n.first, n.second);
    return AddMember(std::move(name), &EnumTypeOf<V>(), member, std::move(list));
  }

  /// A value reached through a getter (callable on const T&) and a setter (callable with T&, value).
  /// Member function pointers work (&RigidBody::mass, &RigidBody::SetMass), as do lambdas.
  template <class Getter, class Setter>
  TypeBuilder& Property(std::string name, Getter getter, Setter setter) {
    static_assert(std::is_invocable_v<Getter, const T&>, "the getter must be callable on a const object");
    using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
    static_assert(std::is_invocable_v<Setter, T&, const V&>, "the setter must take the getter's value type");
    FieldInfo f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<V>();
    f.property = true;
    f.get = [getter](const void* owner, void* out) {
      *static_cast<V*>(out) = std::invoke(getter, *static_cast<const T*>(owner));
    };
    f.set = [setter](void* owner, const void* in) {
      std::invoke(setter, *static_cast<T*>(owner), *static_cast<const V*>(in));
    };
    f.makeValue = [] { return std::static_pointer_cast<void>(std::make_shared<V>()); };
    last_ = f.name;
    info_->AddField(std::move(f));
    return *this;
  }

  /// A rule for the field registered last (of type V): a loaded value failing `valid` refuses the load
  /// with `rule` ("must be a positive number of kg"), naming the file, object and field.
  template <class V, class Pred>
  TypeBuilder& Require(Pred valid, std::string rule) {
    static_assert(std::is_invocable_r_v<bool, Pred, const V&>, "the rule takes the field's value");
    FieldInfo* field = nullptr;
    for (FieldInfo& f : info_->fields_)
      if (f.name == last_) field = &f;
    if (!field || field->type != &ValueTypeOf<V>()) {
      Log::Error("TypeRegistry: " + info_->name() + ": Require<V> follows the field of type V it guards.");
      return *this;
    }
    field->check = [valid, rule = std::move(rule)](const void* value) {
      return valid(*static_cast<const V*>(value)) ? std::string() : rule;
    };
    return *this;
  }

  /// The registration being filled.
  TypeInfo& info() const { return *info_; }

 private:
  template <class V, class B>
  TypeBuilder& AddMember(std::string name, const ValueType* type, V B::*member, EnumNames names) {
    FieldInfo f;
    f.name = std::move(name);
    f.type = type;
    f.enumNames = std::move(names);
    f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
    last_ = f.name;
    info_->AddField(std::move(f));
    return *this;
  }

  TypeInfo* info_;
  std::string last_;  // the field Require guards
};

}  // namespace platform
