#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/TypeInfo.h"
#include "platform/assets/ValueType.h"

namespace platform {

class Transform;

/// A reference read from JSON, set once the whole tree exists.
struct PendingRef {
  std::string path;       // relative to the tree root
  std::string component;  // registered type name, when the object has several candidates
  const ValueType* type = nullptr;
  void* slot = nullptr;  // the Ref inside its owner
  std::string where;     // location of the owner ("object "Car": component Foo")
  std::string field;     // field path of the slot
};

/// State of one read: where in the value we are and what went wrong.
struct ReadContext {
  std::string where;                        // location prefix for messages, set by the caller
  std::string field;                        // path of the value being read: "wheels[1]", "settings.maxSpeed"
  std::string error;                        // what was wrong (without location), set on failure
  std::vector<PendingRef>* refs = nullptr;  // where references are allowed, they are collected here
  const char* refsRefused = "references to objects can only be set on components inside an object tree";
};

/// Converts values between JSON and their C++ storage, driven by ValueType and TypeInfo.
class ValueCodec {
 public:
  /// Reads `json` into the value at `value`; false with ctx.error and ctx.field set.
  static bool Read(const ValueType& type, const nlohmann::json& json, void* value, ReadContext& ctx,
                   const EnumNames* names = nullptr);
  /// Reads a JSON object's keys into the fields of `owner` (registration order), skipping `reserved` keys;
  /// an unknown key is an error.
  static bool ReadFields(const TypeInfo& info, const nlohmann::json& object, void* owner, ReadContext& ctx,
                         std::initializer_list<std::string_view> reserved = {});
  /// Reads one field of `owner`.
  static bool ReadField(const FieldInfo& field, const nlohmann::json& json, void* owner, ReadContext& ctx);
  /// The field's rule (FieldInfo::check) on a value read from `json`; false with ctx.error set.
  static bool Check(const FieldInfo& field, const void* value, const nlohmann::json& json, ReadContext& ctx);

  /// The value as JSON; references relative to `base` when under it.
  static nlohmann::json Write(const ValueType& type, const void* value, const Transform* base);
  static nlohmann::json WriteFields(const TypeInfo& info, const void* owner, const Transform* base);

  /// "a string", "a number", "an array"... for messages.
  static std::string Describe(const nlohmann::json& json);
  /// Path of `t` below `base` ("" for base itself), or from its root (root name first) when not under it.
  static std::string PathOf(const Transform& t, const Transform* base);
};

}  // namespace platform
