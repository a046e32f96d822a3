/*
 * Sets up the scratch assets root the fuzz targets share and puts each input into it. WriteInput
 * goes through ScratchRoot, so the first call in a process does the one-time setup and later calls
 * only overwrite the file and reset the Resources root.
 */
#include "tests/fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/GameTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

namespace fuzz {
namespace fs = std::filesystem;

namespace {

void LinkEach(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) fs::create_symlink(entry.path(), to / entry.path().filename());
}

}  // namespace

const fs::path& ScratchRoot() {
  static const fs::path root = [] {
    const fs::path assets = CITYDRIVE_ASSETS_DIR;
    // The process id keeps fuzzing jobs that run in parallel out of each other's folder.
    const fs::path r = fs::temp_directory_path() / ("citydrive-fuzz-" + std::to_string(getpid()));
    fs::remove_all(r);
    LinkEach(assets / "Resources", r / "Resources");
    LinkEach(assets / "Scenes", r / "Scenes");
    fs::create_directories(r / "Input");
    platform::Log::SetEcho(false);
    RegisterGameTypes();
    platform::Resources::SetRoot(r);
    // The error_code overload keeps a failed removal from throwing while the process exits.
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchRoot(), ec);
    });
    return r;
  }();
  return root;
}

fs::path WriteInput(std::string_view relative, const uint8_t* data, size_t size) {
  const fs::path file = ScratchRoot() / relative;
  {
    // The inner scope closes the stream, so the bytes are written out before a loader opens the
    // file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  platform::Resources::SetRoot(ScratchRoot());
  return file;
}

}  // namespace fuzz
