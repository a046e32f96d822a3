/*
 * Turns a ValueKind into a fixed readable word through one switch. Each result is a string
 * literal, so callers can keep the pointer and must not free it.
 */
#include "platform/assets/ValueType.h"

namespace platform {

const char* KindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Int32:
      return "int32";
    case ValueKind::UInt32:
      return "uint32";
    case ValueKind::Float:
      return "float";
    case ValueKind::String:
      return "string";
    case ValueKind::Vector2:
      return "Vec2";
    case ValueKind::Vector3:
      return "Vec3";
    case ValueKind::Rotation:
      return "Quat";
    case ValueKind::Color:
      return "Color";
    case ValueKind::Enum:
      return "enum";
    case ValueKind::Array:
      return "vector";
    case ValueKind::Record:
      return "record";
    case ValueKind::ObjectRef:
      return "reference to an object";
    case ValueKind::TransformRef:
      return "reference to a transform";
    case ValueKind::ComponentRef:
      return "reference to a component";
    case ValueKind::Asset:
      return "asset reference";
  }
  // Reached only for a number that matches no enumerator. Without a default case, compilers can
  // warn when a newly added kind has no name here.
  return "?";
}

}  // namespace platform
