# Toolchain for the WebAssembly build: Debian's emscripten plus the sysroot scripts/web-deps fills.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(NOT CITYDRIVE_WEB_SYSROOT)
  if(DEFINED ENV{CITYDRIVE_WEB_CACHE})
    set(CITYDRIVE_WEB_SYSROOT "$ENV{CITYDRIVE_WEB_CACHE}/sysroot")
  else()
    set(CITYDRIVE_WEB_SYSROOT /var/cache/citydrive-web/sysroot)
  endif()
endif()
set(CITYDRIVE_WEB_SYSROOT "${CITYDRIVE_WEB_SYSROOT}" CACHE PATH "Libraries built by scripts/web-deps")

list(APPEND CMAKE_FIND_ROOT_PATH "${CITYDRIVE_WEB_SYSROOT}")
list(APPEND CMAKE_PREFIX_PATH "${CITYDRIVE_WEB_SYSROOT}")
# pkg-config must see only the web sysroot, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${CITYDRIVE_WEB_SYSROOT}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# libc++ 13 offers coroutines only as <experimental/coroutine>, which clang 14 flags as deprecated.
set(CMAKE_CXX_FLAGS_INIT "-Wno-deprecated-experimental-coroutine -fexceptions")
# Loaders catch the JSON library's exceptions, so the web build keeps C++ exception handling.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
set(SDL2_DIR "${CITYDRIVE_WEB_SYSROOT}/lib/cmake/SDL2" CACHE PATH "SDL2 built for the web" FORCE)
