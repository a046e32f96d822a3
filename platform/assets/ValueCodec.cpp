/*
 * Converts between JSON and registered C++ values, driven by ValueType for single values and
 * TypeInfo for objects. Read dispatches on the kind and recurses through arrays and records, and
 * ReadField adds the property handling and the field's rule. ReadContext travels along: ctx.field
 * grows into a path such as "wheels[2].radius" and is cut back after success but left alone on
 * failure, so the caller can report where reading stopped. References are queued in ctx.refs
 * instead of being resolved here. Write and WriteFields take the same route in the other direction
 * and produce forms that Read accepts for registered types.
 */
#include "platform/assets/ValueCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {

using json = nlohmann::json;

// Returns false so that a reader can record the message and leave in one statement. The position
// is not part of the message; it stays in ctx.field.
bool Fail(ReadContext& ctx, std::string message) {
  ctx.error = std::move(message);
  return false;
}

std::string Quoted(std::string_view s) { return std::string("\"").append(s).append("\""); }

bool ReadFloat(const json& j, float& out, ReadContext& ctx) {
  if (!j.is_number()) return Fail(ctx, "expected a number, got " + ValueCodec::Describe(j));
  // Read as double first, so a number such as 1e39, beyond the float maximum of about 3.4e38, is
  // refused instead of being converted out of range.
  const double d = j.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    return Fail(ctx, "number " + j.dump() + " is out of range for a float");
  out = static_cast<float>(d);
  return true;
}

/// An integral JSON number (3 or 3.0) in [lo, hi].
bool ReadInteger(const json& j, int64_t lo, int64_t hi, int64_t& out, ReadContext& ctx, const char* what) {
  if (!j.is_number()) return Fail(ctx, "expected an integer, got " + ValueCodec::Describe(j));
  bool inRange = true;
  // This test comes first because is_number_integer() is also true for unsigned numbers. Comparing
  // as uint64 keeps a value above the int64 maximum from wrapping to a negative one.
  if (j.is_number_unsigned()) {
    const uint64_t u = j.get<uint64_t>();
    inRange = u <= static_cast<uint64_t>(hi);
    out = inRange ? static_cast<int64_t>(u) : 0;
  } else if (j.is_number_integer()) {
    out = j.get<int64_t>();
    inRange = out >= lo && out <= hi;
  } else {
    const double d = j.get<double>();
    // Accepts 3.0 and refuses 3.5, so no fraction is silently dropped.
    if (!std::isfinite(d) || d != std::floor(d)) return Fail(ctx, "expected an integer, got " + j.dump());
    inRange = d >= static_cast<double>(lo) && d <= static_cast<double>(hi);
    out = inRange ? static_cast<int64_t>(d) : 0;
  }
  if (!inRange) return Fail(ctx, j.dump() + " is out of range for " + what);
  return true;
}

/// N floats given as [a, b, ...] or {"x": a, "y": b, ...}.
bool ReadFloats(const json& j, const char* const* names, size_t n, float* out, ReadContext& ctx,
                const std::string& expected) {
  // The output may be partly filled when a later element fails, so callers pass a local array and
  // copy it to the field after success.
  if (j.is_array()) {
    if (j.size() != n) return Fail(ctx, "expected " + expected + ", got an array of " + std::to_string(j.size()));
    for (size_t i = 0; i < n; ++i) {
      // Checked here as well as in ReadFloat so that the message can name the offending element.
      if (!j[i].is_number())
        return Fail(ctx,
                    "expected " + expected + ", element " + std::to_string(i) + " is " + ValueCodec::Describe(j[i]));
      if (!ReadFloat(j[i], out[i], ctx)) return false;
    }
    return true;
  }
  if (j.is_object()) {
    // Unknown keys are looked for before missing ones, so a misspelt key is reported by its own
    // name. For a Vector2, {"x": 1, "z": 2} complains about "z", not about the absent "y".
    for (auto it = j.begin(); it != j.end(); ++it) {
      bool known = false;
      for (size_t i = 0; i < n; ++i) known = known || it.key() == names[i];
      if (!known) return Fail(ctx, "expected " + expected + ", got unknown key " + Quoted(it.key()));
    }
    for (size_t i = 0; i < n; ++i) {
      auto it = j.find(names[i]);
      if (it == j.end()) return Fail(ctx, "expected " + expected + ", \"" + names[i] + "\" is missing");
      if (!ReadFloat(*it, out[i], ctx)) return false;
    }
    return true;
  }
  return Fail(ctx, "expected " + expected + ", got " + ValueCodec::Describe(j));
}

bool ReadColor(const json& j, Color& out, ReadContext& ctx) {
  static const char* const kNames[] = {"r", "g", "b", "a"};
  const std::string expected = "[r, g, b, a] or \"#RRGGBB[AA]\"";
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Seven characters are #RRGGBB and nine are #RRGGBBAA. With the digits verified here,
    // std::stoi below cannot throw.
    const bool shapeOk = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                         s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!shapeOk) return Fail(ctx, "expected " + expected + ", got " + Quoted(s));
    float c[4] = {0, 0, 0, 1};
    // Reads two digits per channel: "#FF8000" runs for i = 0 to 2 and gives 1, 128/255 (about
    // 0.502) and 0, leaving alpha at its preset 1. Nine characters allow a fourth pass that
    // overwrites alpha.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i)
      c[i] = static_cast<float>(std::stoi(s.substr(1 + i * 2, 2), nullptr, 16)) / 255.0f;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  float c[4] = {0, 0, 0, 1};
  // A three-element array leaves alpha at 1. The object form goes through the four-name call and
  // must therefore give "a" too.
  if (j.is_array() && j.size() == 3) {
    if (!ReadFloats(j, kNames, 3, c, ctx, expected)) return false;
  } else if (!ReadFloats(j, kNames, 4, c, ctx, expected)) {
    return false;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool ReadQuat(const json& j, Quat& out, ReadContext& ctx) {
  static const char* const kEuler[] = {"x", "y", "z"};
  static const char* const kQuat[] = {"x", "y", "z", "w"};
  const std::string expected = "Euler degrees [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}";
  // The JSON shape selects the meaning: an array is three Euler angles in degrees, an object is a
  // quaternion with its four components.
  if (j.is_array()) {
    float e[3];
    if (!ReadFloats(j, kEuler, 3, e, ctx, expected)) return false;
    out = Euler(e[0], e[1], e[2]);
    return true;
  }
  float q[4];
  if (!ReadFloats(j, kQuat, 4, q, ctx, expected)) return false;
  // The constructor takes w first, whereas q holds x, y, z, w.
  const Quat raw(q[3], q[0], q[1], q[2]);
  // Normalizing divides by the length, so a near-zero quaternion must be refused first. Other
  // lengths are accepted and scaled: w = 2 with x, y and z at 0 becomes w = 1.
  if (glm::length(raw) < 1e-6f) return Fail(ctx, "a rotation quaternion cannot be zero");
  out = glm::normalize(raw);
  return true;
}

bool ReadEnum(const ValueType& type, const json& j, void* value, ReadContext& ctx, const EnumNames* names) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // Names given with the field are searched before those registered for the whole enumeration,
    // so the field's meaning wins when both define a name.
    const EnumNames* lists[2] = {names, TypeRegistry::Get().EnumValuesOf(type.type)};
    std::string known;
    for (const EnumNames* list : lists) {
      if (!list) continue;
      for (const auto& [name, v] : *list) {
        if (name == s) {
          type.setInt(value, v);
          return true;
        }
        // Collects the names passed over, so that a failed search can list the choices in its
        // message.
        known += (known.empty() ? "" : ", ") + name;
      }
    }
    if (known.empty()) return Fail(ctx, "expected an integer (this enumeration has no named values), got " + Quoted(s));
    return Fail(ctx, "unknown value " + Quoted(s) + " (expected one of " + known + " or an integer)");
  }
  // A number need not match a named value; it has to be integral and within the type's range.
  int64_t v = 0;
  if (!ReadInteger(j, type.minValue, type.maxValue, v, ctx, "this enumeration")) return false;
  type.setInt(value, v);
  return true;
}

bool ReadRef(const ValueType& type, const json& j, void* value, ReadContext& ctx) {
  // Null clears the reference at once and queues nothing, so it is accepted even where ctx.refs is
  // null.
  if (j.is_null()) {
    type.setRef(value, nullptr);
    return true;
  }
  const std::string expected = type.kind == ValueKind::ComponentRef
                                   ? "{\"ref\": path} or {\"ref\": path, \"component\": type} or null"
                                   : "{\"ref\": path} or null";
  if (!j.is_object()) return Fail(ctx, "expected " + expected + ", got " + ValueCodec::Describe(j));
  auto ref = j.find("ref");
  if (ref == j.end() || !ref->is_string())
    return Fail(ctx, "expected " + expected + ", \"ref\" is missing or not a string");
  std::string component;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "ref") continue;
    // The "component" key is meaningful for component references alone; for the other kinds it
    // falls through to the unknown-key error.
    if (it.key() == "component" && type.kind == ValueKind::ComponentRef) {
      if (!it->is_string()) return Fail(ctx, "\"component\" must be a type name, got " + ValueCodec::Describe(*it));
      component = it->get<std::string>();
      continue;
    }
    return Fail(ctx, "expected " + expected + ", got unknown key " + Quoted(it.key()));
  }
  // A null list means that references are not allowed in this context; refsRefused holds the
  // reason to report.
  if (!ctx.refs) return Fail(ctx, ctx.refsRefused);
  // Nothing is written to the field yet. The entry carries the raw address of value, so that
  // storage must not move or die while the entry is in use. The current position is copied along
  // because ctx.field changes as reading goes on.
  ctx.refs->push_back(PendingRef{ref->get<std::string>(), std::move(component), &type, value, ctx.where, ctx.field});
  return true;
}

bool ReadAsset(const ValueType& type, const json& j, void* value, ReadContext& ctx) {
  if (j.is_null()) {
    std::string unused;
    type.loadAsset(value, "", unused);  // an empty path clears the field
    return true;
  }
  if (!j.is_string()) return Fail(ctx, "expected a resource path or null, got " + ValueCodec::Describe(j));
  const std::string path = j.get<std::string>();
  std::string error;
  if (!type.loadAsset(value, path, error)) return Fail(ctx, "asset " + Quoted(path) + ": " + error);
  return true;
}

// Gives null for an empty reference and for a target that is not a GameObject, Transform or
// Component. Otherwise the path is that of the Transform belonging to the target.
json WriteRef(const ValueType& type, const void* value, const Transform* base) {
  Object* target = type.getRef(value);
  if (!target) return nullptr;
  const Transform* t = nullptr;
  const Component* component = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(target)) {
    t = &go->transform();
  } else if (auto* tr = dynamic_cast<Transform*>(target)) {
    t = tr;
  } else if ((component = dynamic_cast<Component*>(target))) {
    t = &component->transform();
  }
  if (!t) return nullptr;
  json out = {{"ref", ValueCodec::PathOf(*t, base)}};
  if (component) {
    int candidates = 0;
    // The type name is added when more than one component on the object would fit the field. With
    // a single candidate, the path alone identifies it.
    for (const auto& c : t->gameObject().components()) candidates += type.accepts(*c) ? 1 : 0;
    if (candidates > 1) out["component"] = TypeRegistry::Get().NameOf(typeid(*component));
  }
  return out;
}

}  // namespace

// The casts below are unchecked: value must point to an object of exactly the C++ type that type
// describes. The names argument matters for enumerations and is not handed down to array elements
// or record fields.
bool ValueCodec::Read(const ValueType& type, const json& j, void* value, ReadContext& ctx, const EnumNames* names) {
  switch (type.kind) {
    case ValueKind::Bool:
      if (!j.is_boolean()) return Fail(ctx, "expected true or false, got " + Describe(j));
      *static_cast<bool*>(value) = j.get<bool>();
      return true;
    case ValueKind::Int32: {
      int64_t v = 0;
      // Read into 64 bits and range-checked before narrowing, so 3000000000 is refused here
      // although a UInt32 field takes it.
      if (!ReadInteger(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v, ctx,
                       "a 32-bit integer"))
        return false;
      *static_cast<int32_t*>(value) = static_cast<int32_t>(v);
      return true;
    }
    case ValueKind::UInt32: {
      int64_t v = 0;
      if (!ReadInteger(j, 0, std::numeric_limits<uint32_t>::max(), v, ctx, "an unsigned 32-bit integer")) return false;
      *static_cast<uint32_t*>(value) = static_cast<uint32_t>(v);
      return true;
    }
    case ValueKind::Float:
      return ReadFloat(j, *static_cast<float*>(value), ctx);
    case ValueKind::String:
      if (!j.is_string()) return Fail(ctx, "expected a string, got " + Describe(j));
      *static_cast<std::string*>(value) = j.get<std::string>();
      return true;
    case ValueKind::Vector2: {
      static const char* const kNames[] = {"x", "y"};
      float v[2];
      if (!ReadFloats(j, kNames, 2, v, ctx, "[x, y] or {\"x\", \"y\"}")) return false;
      *static_cast<Vec2*>(value) = Vec2(v[0], v[1]);
      return true;
    }
    case ValueKind::Vector3: {
      static const char* const kNames[] = {"x", "y", "z"};
      float v[3];
      if (!ReadFloats(j, kNames, 3, v, ctx, "[x, y, z] or {\"x\", \"y\", \"z\"}")) return false;
      *static_cast<Vec3*>(value) = Vec3(v[0], v[1], v[2]);
      return true;
    }
    case ValueKind::Rotation:
      return ReadQuat(j, *static_cast<Quat*>(value), ctx);
    case ValueKind::Color:
      return ReadColor(j, *static_cast<Color*>(value), ctx);
    case ValueKind::Enum:
      return ReadEnum(type, j, value, ctx, names);
    case ValueKind::Array: {
      if (!j.is_array()) return Fail(ctx, "expected an array, got " + Describe(j));
      // Sized once before the loop, because references queued while reading elements keep
      // addresses inside the array. Growing it element by element could move them.
      type.resize(value, j.size());
      const size_t mark = ctx.field.size();
      for (size_t i = 0; i < j.size(); ++i) {
        ctx.field += "[" + std::to_string(i) + "]";
        // Returning without cutting ctx.field back is deliberate: the index of the failing element
        // stays in the path.
        if (!Read(*type.element, j[i], type.at(value, i), ctx)) return false;
        ctx.field.resize(mark);
      }
      return true;
    }
    case ValueKind::Record: {
      const TypeInfo* info = TypeRegistry::Get().Find(type.type);
      if (!info || info->kind() != TypeKind::Record)
        return Fail(ctx, TypeRegistry::Get().NameOf(type.type) + " is not a registered record type");
      return ReadFields(*info, j, value, ctx);
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      return ReadRef(type, j, value, ctx);
    case ValueKind::Asset:
      return ReadAsset(type, j, value, ctx);
  }
  return Fail(ctx, "unsupported kind");
}

// Fills the fields present in the JSON and leaves absent ones as they are. The reserved keys are
// skipped, being the caller's to handle.
bool ValueCodec::ReadFields(const TypeInfo& info, const json& object, void* owner, ReadContext& ctx,
                            std::initializer_list<std::string_view> reserved) {
  if (!object.is_object())
    return Fail(ctx, "expected an object with the fields of " + info.name() + ", got " + Describe(object));
  // Runs through the keys before a field is touched, so an unknown key at this level is refused
  // with the owner unchanged.
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool skip = false;
    for (std::string_view r : reserved) skip = skip || it.key() == r;
    if (skip || info.FindField(it.key())) continue;
    return Fail(ctx, "unknown field " + Quoted(it.key()) + (ctx.field.empty() ? "" : " in " + info.name()));
  }
  // Registration order, so setters that depend on each other run in the order their owner chose.
  for (const FieldInfo& f : info.fields()) {
    auto it = object.find(f.name);
    if (it != object.end() && !ReadField(f, *it, owner, ctx)) return false;
  }
  return true;
}

bool ValueCodec::ReadField(const FieldInfo& field, const json& j, void* owner, ReadContext& ctx) {
  const size_t mark = ctx.field.size();
  if (!ctx.field.empty()) ctx.field += ".";
  ctx.field += field.name;
  const EnumNames* names = field.enumNames.empty() ? nullptr : &field.enumNames;
  // A property is read into a temporary, checked, then passed to its setter. A member is read in
  // place and checked afterwards, so a value that breaks its rule is already stored when this
  // returns false; SetField works on a copy for that reason.
  if (field.property) {
    std::shared_ptr<void> temp = field.makeValue();
    field.get(owner, temp.get());  // start from the current value: a record property keeps what JSON leaves out
    std::vector<PendingRef>* refs = ctx.refs;
    const char* refused = ctx.refsRefused;
    // The temporary dies with this call, so a reference queued with its address would dangle.
    // Turning the list off makes ReadRef refuse instead, including inside nested records and
    // arrays.
    ctx.refs = nullptr;
    ctx.refsRefused = "references to objects cannot be set through a property";
    const bool ok = Read(*field.type, j, temp.get(), ctx, names);
    // Restored before the result is examined, so that a failure cannot leave the context with
    // references switched off.
    ctx.refs = refs;
    ctx.refsRefused = refused;
    if (!ok || !Check(field, temp.get(), j, ctx)) return false;
    field.set(owner, temp.get());
  } else if (!Read(*field.type, j, field.address(owner), ctx, names) || !Check(field, field.address(owner), j, ctx)) {
    return false;
  }
  ctx.field.resize(mark);
  return true;
}

// An empty string from the rule means the value is acceptable. Otherwise the JSON is appended, as
// in "must be > 0, got -5".
bool ValueCodec::Check(const FieldInfo& field, const void* value, const json& j, ReadContext& ctx) {
  if (!field.check) return true;
  const std::string rule = field.check(value);
  return rule.empty() || Fail(ctx, rule + ", got " + j.dump());
}

json ValueCodec::Write(const ValueType& type, const void* value, const Transform* base) {
  switch (type.kind) {
    case ValueKind::Bool:
      return *static_cast<const bool*>(value);
    case ValueKind::Int32:
      return *static_cast<const int32_t*>(value);
    case ValueKind::UInt32:
      return *static_cast<const uint32_t*>(value);
    case ValueKind::Float:
      return *static_cast<const float*>(value);
    case ValueKind::String:
      return *static_cast<const std::string*>(value);
    case ValueKind::Vector2: {
      const Vec2& v = *static_cast<const Vec2*>(value);
      return json::array({v.x, v.y});
    }
    case ValueKind::Vector3: {
      const Vec3& v = *static_cast<const Vec3*>(value);
      return json::array({v.x, v.y, v.z});
    }
    case ValueKind::Rotation: {
      const Quat& q = *static_cast<const Quat*>(value);
      // Written as a quaternion object, not an array, since ReadQuat would take an array for Euler
      // degrees.
      return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
    }
    case ValueKind::Color: {
      const Color& c = *static_cast<const Color*>(value);
      return json::array({c.r, c.g, c.b, c.a});
    }
    case ValueKind::Enum: {
      const int64_t v = type.getInt(value);
      // Names attached to one field through Enum are not visible here, so such a value is written
      // as its integer, which ReadEnum also accepts. If several names share a value, the first one
      // listed is used.
      if (const EnumNames* names = TypeRegistry::Get().EnumValuesOf(type.type))
        for (const auto& [name, x] : *names)
          if (x == v) return name;
      return v;
    }
    case ValueKind::Array: {
      // Starts as an explicit array, so an empty container is written as [] and not as null, which
      // Read would refuse.
      json out = json::array();
      const size_t n = type.size(value);
      for (size_t i = 0; i < n; ++i) out.push_back(Write(*type.element, type.atConst(value, i), base));
      return out;
    }
    case ValueKind::Record: {
      const TypeInfo* info = TypeRegistry::Get().Find(type.type);
      return info ? WriteFields(*info, value, base) : json(nullptr);
    }
    case ValueKind::ObjectRef:
    case ValueKind::TransformRef:
    case ValueKind::ComponentRef:
      return WriteRef(type, value, base);
    case ValueKind::Asset: {
      const std::string& path = *type.assetPath(value);
      // An empty path becomes null, the form that ReadAsset treats as clearing the field.
      return path.empty() ? json(nullptr) : json(path);
    }
  }
  return nullptr;
}

json ValueCodec::WriteFields(const TypeInfo& info, const void* owner, const Transform* base) {
  // Starts as an explicit object, so a type without fields gives {} and not null.
  json out = json::object();
  for (const FieldInfo& f : info.fields()) {
    if (f.property) {
      // A property has no address to read from, so the getter copies its value into a temporary
      // that lives until it has been written.
      std::shared_ptr<void> temp = f.makeValue();
      f.get(owner, temp.get());
      out[f.name] = Write(*f.type, temp.get(), base);
    } else {
      // The accessor takes a mutable owner because reading shares it; Write receives the address
      // as const and does not modify the field.
      out[f.name] = Write(*f.type, f.address(const_cast<void*>(owner)), base);
    }
  }
  return out;
}

std::string ValueCodec::Describe(const json& j) {
  switch (j.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
      return "a number";
    default:
      return "an unsupported value";
  }
}

// Climbs from t and puts each name in front, stopping before base. For Wheel under Axle under Car,
// base Car gives "Axle/Wheel" and a null base gives "Car/Axle/Wheel". A base that is not an
// ancestor also gives the path from the root, and t equal to base gives an empty path.
std::string ValueCodec::PathOf(const Transform& t, const Transform* base) {
  std::string path;
  for (const Transform* p = &t; p; p = p->parent()) {
    if (p == base) return path;
    path = path.empty() ? p->gameObject().name : p->gameObject().name + "/" + path;
  }
  return path;
}

}  // namespace platform
