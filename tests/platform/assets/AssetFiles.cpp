/*
 * Gives a running test its own assets folder: construction remembers the current Resources root,
 * builds an empty one named after the test and switches to it, and destruction switches back.
 */
#include "tests/platform/assets/AssetFiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/Resources.h"

namespace platform::testing {

AssetFiles::AssetFiles() : previous_(Resources::Root()) {
  // One folder per test, so suites running in parallel never share files.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would otherwise turn one folder name
  // into several nested folders.
  for (char& c : name)
    if (c == '/') c = '_';
  root_ = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) / "roots" / name;
  // Files left by an earlier run of the same test must not be found by this one.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(root_ / "Resources");
  std::filesystem::create_directories(root_ / "Scenes");
  Resources::SetRoot(root_);
}

AssetFiles::~AssetFiles() { Resources::SetRoot(previous_); }

void AssetFiles::Write(const std::string& relative, const std::string& text) const {
  const std::filesystem::path file = root_ / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace platform::testing
