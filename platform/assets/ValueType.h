#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/assets/AssetRef.h"
#include "platform/core/Math.h"
#include "platform/core/Result.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace platform {

/// What a field holds, deduced from its C++ type.
enum class ValueKind {
  Bool,
  Int32,
  UInt32,
  Float,
  String,
  Vector2,   // Vec2
  Vector3,   // Vec3
  Rotation,  // Quat
  Color,
  Enum,          // an enumeration (or an int32 marked as one), stored as its integer
  Array,         // std::vector of any kind
  Record,        // a plain struct registered with TypeRegistry::Record
  ObjectRef,     // Ref<GameObject>
  TransformRef,  // Ref<Transform>
  ComponentRef,  // Ref<SomeComponent>
  Asset,         // AssetRef<T>
};

/// Readable name of a kind ("float", "Vec3", "reference to a component"...).
const char* KindName(ValueKind kind);

/// Type-erased description of one value type: its kind plus the few operations the loader needs.
/// One instance per C++ type, made on first use by ValueTypeOf<V>().
struct ValueType {
  ValueKind kind = ValueKind::Bool;
  std::type_index type = typeid(void);                 // the C++ type of the value
  std::shared_ptr<void> (*make)() = nullptr;           // a default-valued instance
  void (*copy)(void* dst, const void* src) = nullptr;  // dst = src

  // Array: element type and access.
  const ValueType* element = nullptr;
  size_t (*size)(const void* vec) = nullptr;
  void (*resize)(void* vec, size_t n) = nullptr;
  void* (*at)(void* vec, size_t i) = nullptr;
  const void* (*atConst)(const void* vec, size_t i) = nullptr;

  // Enum: the integer range of the storage type, and integer access.
  int64_t minValue = 0;
  int64_t maxValue = 0;
  void (*setInt)(void* value, int64_t x) = nullptr;
  int64_t (*getInt)(const void* value) = nullptr;

  // References: the referenced type (for ComponentRef, whether a component is one), and access.
  std::type_index target = typeid(void);
  bool (*accepts)(const Component& c) = nullptr;
  void (*setRef)(void* value, Object* target) = nullptr;
  Object* (*getRef)(const void* value) = nullptr;

  // Asset references: load by resource path into the field (no logging; "" clears it), and the path it holds.
  bool (*loadAsset)(void* value, const std::string& path, std::string& error) = nullptr;
  const std::string* (*assetPath)(const void* value) = nullptr;
};

template <class V>
const ValueType& ValueTypeOf();

namespace detail {

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class V>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

template <class V>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
  using Asset = T;
};

template <class>
inline constexpr bool kUnsupportedField = false;

/// Loads an asset of `type` without logging (defined by Resources).
Result<std::shared_ptr<void>> LoadAssetQuietly(std::type_index type, const std::string& path);

template <class V>
void FillCommon(ValueType& t) {
  t.type = typeid(V);
  t.make = [] { return std::static_pointer_cast<void>(std::make_shared<V>()); };
  t.copy = [](void* dst, const void* src) { *static_cast<V*>(dst) = *static_cast<const V*>(src); };
}

/// Enum kind over an enumeration or a plain integer storage type S.
template <class S>
ValueType MakeEnumType() {
  using U = typename std::conditional_t<std::is_enum_v<S>, std::underlying_type<S>, std::type_identity<S>>::type;
  static_assert(std::is_integral_v<U> && sizeof(U) <= 4, "enum fields are stored in at most 32 bits");
  ValueType t;
  FillCommon<S>(t);
  t.kind = ValueKind::Enum;
  t.minValue = static_cast<int64_t>(std::numeric_limits<U>::min());
  t.maxValue = static_cast<int64_t>(std::numeric_limits<U>::max());
  t.setInt = [](void* v, int64_t x) { *static_cast<S*>(v) = static_cast<S>(static_cast<U>(x)); };
  t.getInt = [](const void* v) { return static_cast<int64_t>(static_cast<U>(*static_cast<const S*>(v))); };
  return t;
}

template <class V>
ValueType MakeValueType() {
  ValueType t;
  if constexpr (std::is_same_v<V, bool>) {
    t.kind = ValueKind::Bool;
  } else if constexpr (std::is_same_v<V, int32_t>) {
    t.kind = ValueKind::Int32;
  } else if constexpr (std::is_same_v<V, uint32_t>) {
    t.kind = ValueKind::UInt32;
  } else if constexpr (std::is_same_v<V, float>) {
    t.kind = ValueKind::Float;
  } else if constexpr (std::is_same_v<V, std::string>) {
    t.kind = ValueKind::String;
  } else if constexpr (std::is_same_v<V, Vec2>) {
    t.kind = ValueKind::Vector2;
  } else if constexpr (std::is_same_v<V, Vec3>) {
    t.kind = ValueKind::Vector3;
  } else if constexpr (std::is_same_v<V, Quat>) {
    t.kind = ValueKind::Rotation;
  } else if constexpr (std::is_same_v<V, Color>) {
    t.kind = ValueKind::Color;
  } else if constexpr (std::is_enum_v<V>) {
    t = MakeEnumType<V>();
  } else if constexpr (IsVector<V>::value) {
    using E = typename V::value_type;
    static_assert(!std::is_same_v<E, bool>, "std::vector<bool> cannot be a field (no element addresses)");
    t.kind = ValueKind::Array;
    t.element = &ValueTypeOf<E>();
    t.size = [](const void* v) { return static_cast<const V*>(v)->size(); };
    t.resize = [](void* v, size_t n) { static_cast<V*>(v)->resize(n); };
    t.at = [](void* v, size_t i) -> void* { return &(*static_cast<V*>(v))[i]; };
    t.atConst = [](const void* v, size_t i) -> const void* { return &(*static_cast<const V*>(v))[i]; };
  } else if constexpr (IsRef<V>::value) {
    using T = typename IsRef<V>::Target;
    if constexpr (std::is_same_v<T, GameObject>) {
      t.kind = ValueKind::ObjectRef;
    } else if constexpr (std::is_same_v<T, Transform>) {
      t.kind = ValueKind::TransformRef;
    } else {
      static_assert(std::is_base_of_v<Component, T>, "Ref fields point at a GameObject, Transform or Component");
      t.kind = ValueKind::ComponentRef;
      t.accepts = [](const Component& c) {
        if constexpr (std::is_same_v<T, Component>) {
          (void)c;
          return true;
        } else {
          return dynamic_cast<const T*>(&c) != nullptr;
        }
      };
    }
    t.target = typeid(T);
    t.setRef = [](void* v, Object* o) { *static_cast<V*>(v) = dynamic_cast<T*>(o); };
    t.getRef = [](const void* v) -> Object* { return static_cast<const V*>(v)->get(); };
  } else if constexpr (IsAssetRef<V>::value) {
    using T = typename IsAssetRef<V>::Asset;
    t.kind = ValueKind::Asset;
    t.target = typeid(T);
    t.loadAsset = [](void* v, const std::string& path, std::string& error) {
      auto* ref = static_cast<V*>(v);
      if (path.empty()) {
        *ref = V{};
        return true;
      }
      Result<std::shared_ptr<void>> loaded = LoadAssetQuietly(typeid(T), path);
      if (!loaded) {
        error = loaded.error().Text();
        return false;
      }
      ref->path = path;
      ref->asset = std::static_pointer_cast<T>(std::move(loaded).value());
      return true;
    };
    t.assetPath = [](const void* v) { return &static_cast<const V*>(v)->path; };
  } else if constexpr (std::is_class_v<V>) {
    static_assert(std::is_default_constructible_v<V> && std::is_copy_assignable_v<V>,
                  "record fields must be default-constructible, copyable structs");
    t.kind = ValueKind::Record;
  } else {
    static_assert(kUnsupportedField<V>, "unsupported field type");
  }
  FillCommon<V>(t);
  return t;
}

}  // namespace detail

/// The description of value type V (one shared instance per type).
template <class V>
const ValueType& ValueTypeOf() {
  static const ValueType type = detail::MakeValueType<V>();
  return type;
}

/// The Enum-kind description of an int32 (or enum) field marked with TypeBuilder::Enum.
template <class S>
const ValueType& EnumTypeOf() {
  static const ValueType type = detail::MakeEnumType<S>();
  return type;
}

}  // namespace platform
