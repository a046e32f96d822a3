// Keeps the GL driver libraries mapped for the whole test run. SDL unloads EGL (and with it Mesa's
// driver) when the last GL window closes; allocations the driver never freed then point into an
// unmapped library, which the leak checker can neither name nor match against scripts/lsan.supp.
// Loaded once with RTLD_NODELETE, they stay mapped and their leaks are attributed (and suppressed).
#include <dlfcn.h>

namespace {

struct GLDriverResidency {
  GLDriverResidency() {
    const char* libs[] = {"libEGL.so.1", "libEGL_mesa.so.0", "libglapi.so.0", "libGLX_mesa.so.0",
                          "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
    for (const char* lib : libs) dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);  // missing ones are fine
  }
};

const GLDriverResidency residency;

}  // namespace
