/*
 * Stores the registration of one type and acts on it: a field list searched by name, factories, a
 * cast from Component, and JSON access to an object of that type. Function pointers that do not
 * apply to the type's kind stay null, so asking a record for a component, or a component for a
 * record, gives nullptr. Writing goes straight to ValueCodec, while SetField combines the codec's
 * reading and checking for a single field.
 */
#include "platform/assets/TypeInfo.h"

#include <nlohmann/json.hpp>

#include "platform/assets/ValueCodec.h"
#include "platform/core/Log.h"
#include "platform/scene/Component.h"

namespace platform {

TypeInfo::TypeInfo(std::string name, TypeKind kind, std::type_index type)
    : name_(std::move(name)), kind_(kind), type_(type) {}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& f : fields_)
    if (f.name == fieldName) return &f;
  return nullptr;
}

void TypeInfo::AddField(FieldInfo field) {
  // Component entries use these keys for themselves (see README.md).
  if (kind_ == TypeKind::Component && (field.name == "type" || field.name == "enabled")) {
    Log::Error("TypeRegistry: " + name_ + " cannot have a field named \"" + field.name +
               "\"; the name is taken by the component entry itself.");
    return;
  }
  if (field.name.empty()) {
    Log::Error("TypeRegistry: " + name_ + ": a field needs a name.");
    return;
  }
  for (FieldInfo& f : fields_)
    if (f.name == field.name) {
      // Replacing in place keeps the field's position, so a second registration does not change
      // the order in which loading applies fields.
      f = std::move(field);
      return;
    }
  fields_.push_back(std::move(field));
}

std::unique_ptr<Component> TypeInfo::CreateComponent() const {
  return createComponent_ ? createComponent_(*this) : nullptr;
}

std::shared_ptr<void> TypeInfo::CreateRecord() const { return createRecord_ ? createRecord_() : nullptr; }

void* TypeInfo::ObjectOf(Component& c) const { return objectOf_ ? objectOf_(c) : nullptr; }

const void* TypeInfo::ObjectOf(const Component& c) const {
  return objectOf_ ? objectOf_(const_cast<Component&>(c)) : nullptr;
}

nlohmann::json TypeInfo::ToJson(const void* owner, const Transform* base) const {
  return ValueCodec::WriteFields(*this, owner, base);
}

Result<void> TypeInfo::SetField(void* owner, std::string_view field, const nlohmann::json& value) const {
  const FieldInfo* f = FindField(field);
  if (!f) return Error{"", "", "", name_ + " has no field \"" + std::string(field) + "\""};
  ReadContext ctx;
  if (f->property) {
    // ReadField reads a property into its own temporary and calls the setter after the rule has
    // passed, so no extra copy is needed.
    if (ValueCodec::ReadField(*f, value, owner, ctx)) return {};
    return Error{"", "", ctx.field, ctx.error};
  }
  // Into a copy first, so a refused value leaves the field as it was.
  void* current = f->address(owner);
  std::shared_ptr<void> temp = f->type->make();
  // Starting from the current value lets a nested record keep the fields that the JSON leaves out.
  f->type->copy(temp.get(), current);
  ctx.field = f->name;
  const EnumNames* names = f->enumNames.empty() ? nullptr : &f->enumNames;
  if (!ValueCodec::Read(*f->type, value, temp.get(), ctx, names) || !ValueCodec::Check(*f, temp.get(), value, ctx))
    return Error{"", "", ctx.field, ctx.error};
  f->type->copy(current, temp.get());
  return {};
}

}  // namespace platform
