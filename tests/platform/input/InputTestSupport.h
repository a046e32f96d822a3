#pragma once

#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

#include "platform/input/InputModule.h"
#include "platform/scene/Scene.h"

namespace platform::testing {

/// Writes `text` to a file under the test binary directory and returns its path.
inline std::string WriteMapFile(const std::string& name, std::string_view text) {
  // ctest runs every test in its own process, in parallel: the pid keeps their files apart.
  const std::string path = std::string(CITYDRIVE_TEST_BINARY_DIR) + "/" + std::to_string(::getpid()) + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

/// A world with an input module, stepped in frames of a power-of-two length so eased axis values
/// come out exact.
struct InputWorld {
  static constexpr float kDt = 1.0f / 16.0f;
  World world;
  InputModule& input = world.Module<InputModule>();
  void Frame(int n = 1) { world.RunFrames(n, kDt); }
};

}  // namespace platform::testing
