#pragma once

#include <string>

namespace platform {

/// Which GLSL the sources are compiled as. The bodies are written to the common subset of GLSL
/// 3.30 core and GLSL ES 3.00; only the header differs.
enum class GlslDialect { Desktop330, ES300 };

/// Which program of the renderer.
enum class ShaderId { Lit, Shadow, Projector, Sky };

/// The renderer's shader sources.
class ShaderLibrary {
 public:
  /// "#version ..." plus the precision lines ES needs.
  static std::string Header(GlslDialect dialect);
  /// The complete vertex or fragment source of a program for a dialect.
  static std::string VertexSource(ShaderId id, GlslDialect dialect);
  static std::string FragmentSource(ShaderId id, GlslDialect dialect);
  /// Display name for logs.
  static const char* Name(ShaderId id);
};

}  // namespace platform
