#pragma once

#include <string>

#include "platform/render/GLHandle.h"

namespace platform {

/// A linked GL program. Uniform locations are looked up once, right after Build, by the owner.
class ShaderProgram {
 public:
  /// Compiles and links; false with the GL info log (and `name`) logged as an error.
  bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
  bool valid() const { return static_cast<bool>(program_); }
  void Use() const;
  /// Location of a uniform (-1 when the linker dropped it); for set-up, not per frame.
  int Location(const char* uniform) const;
  unsigned name() const { return program_.get(); }

 private:
  GLHandle program_;
};

}  // namespace platform
