#pragma once

// OpenGL entry points: libepoxy on the desktop, the browser's WebGL2 (GLES 3.0) on the web.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace platform {
/// True on a desktop OpenGL context, false on OpenGL ES / WebGL.
inline bool GLIsDesktop() {
#ifdef __EMSCRIPTEN__
  return false;
#else
  return epoxy_is_desktop_gl();
#endif
}
}  // namespace platform
