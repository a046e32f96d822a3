#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/assets/Resources.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/Scene.h"

// A world with its own preference file and an assets root holding stand-in car templates "0_Car" to
// "4_Car" (plain named objects: the shell only clones them), plus "Scenes/<name>.json" when a test
// writes one. Everything lives in a per-process folder: ctest runs cases in parallel.
class ShellTestWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(CITYDRIVE_TEST_BINARY_DIR) /
          ("shell-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Resources");
    std::filesystem::create_directories(dir / "Scenes");
    for (int i = 0; i <= 4; ++i) WriteTemplate(std::to_string(i) + "_Car", R"({"components": []})");
    std::ofstream(dir / "Scenes" / "index.json") << R"(["LaunchScene", "GameScene"])";
    oldRoot = platform::Resources::Root();
    platform::Resources::SetRoot(dir);
    ASSERT_TRUE(platform::PlayerPrefs::Open((dir / "prefs.sqlite").string()));
  }
  void TearDown() override {
    world.reset();
    platform::PlayerPrefs::Close();
    platform::Resources::SetRoot(oldRoot);
    std::filesystem::remove_all(dir);
  }
  void WriteTemplate(const std::string& path, const std::string& json) {
    std::ofstream(dir / "Resources" / (path + ".json")) << json;
  }
  void WriteScene(const std::string& name, const std::string& json) {
    std::ofstream(dir / "Scenes" / (name + ".json")) << json;
  }
  void Seconds(float s) { w().RunFor(s, 1.0f / 60.0f); }
  platform::World& w() { return *world; }

  std::filesystem::path dir, oldRoot;
  std::unique_ptr<platform::World> world = std::make_unique<platform::World>();
};
