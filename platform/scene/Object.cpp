#include "platform/scene/Object.h"

namespace platform {

thread_local CloneContext* CloneContext::current = nullptr;

Object::Object() : handle_(std::make_shared<ObjectHandle>()) { handle_->target = this; }

Object::Object(const Object& other) {
  // While a template is cloned, the copy takes the handle made for it in advance so that
  // references copied before it already point at it.
  if (CloneContext::current) {
    auto mapped = CloneContext::current->Remap(other.handle_);
    if (mapped != other.handle_ && mapped && mapped->target == nullptr) handle_ = std::move(mapped);
  }
  if (!handle_) handle_ = std::make_shared<ObjectHandle>();
  handle_->target = this;
}

Object::~Object() {
  if (handle_ && handle_->target == this) handle_->target = nullptr;
}

}  // namespace platform
