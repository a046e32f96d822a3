/*
 * Checks which addresses the application agrees to open, how it reports a refusal or a failed
 * launch, and how quitting and the frame rate tie in with the world loop. The fixture installs a
 * launcher that records each address, so the tests see exactly what would have been handed on.
 * Launcher, quit flag and frame rate are reached through static calls, so a test has to clear what
 * it must not inherit or leave behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/Application.h"
#include "platform/scene/World.h"

namespace platform {
namespace {

// Records launches instead of starting a browser.
class RenderApplication : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetUrlLauncher([this](const std::string& url) {
      launched.push_back(url);
      return true;
    });
  }
  // The launcher captures this, so it must be removed before the fixture is destroyed.
  void TearDown() override { Application::SetUrlLauncher(nullptr); }
  std::vector<std::string> launched;
};

TEST_F(RenderApplication, OpenUrlAcceptsWebAndStoreAddressesOnly) {
  struct Case {
    std::string url;
    bool accepted;
    const char* warning;  // part of the refusal, when refused
    const char* why;
  };
  const Case cases[] = {
      {"https://example.com/privacy", true, "", "secure web page"},
      {"http://example.com", true, "", "plain web page"},
      {"market://details?id=com.citydrive.game", true, "", "the store page"},
      {"HTTPS://EXAMPLE.COM", true, "", "schemes are case-insensitive"},
      {"file:///etc/passwd", false, "scheme 'file:'", "local files"},
      {"javascript:alert(1)", false, "scheme 'javascript:'", "script"},
      {"ftp://example.com", false, "scheme 'ftp:'", "other protocols"},
      {"https://example.com/\nrm -rf", false, "control character 0x0a", "a newline could end an argument"},
      {std::string("https://exa\0mple.com", 20), false, "control character 0x00", "an embedded NUL"},
      {"https://example.com/\x7f", false, "control character 0x7f", "DEL"},
      {"https://example.com/\x1b[2J", false, "control character 0x1b", "terminal escape"},
      {"", false, "empty", "nothing"},
      {"example.com", false, "no scheme", "no scheme"},
      {"https:example.com", false, "needs '//'", "a web address without a host part"},
      {"market:", false, "nothing after", "a bare scheme"},
  };
  for (const Case& c : cases) {
    launched.clear();
    LogCapture log;
    EXPECT_EQ(Application::OpenURL(c.url), c.accepted) << c.why;
    if (c.accepted) {
      EXPECT_EQ(launched, std::vector<std::string>{c.url}) << c.why << ": handed over unchanged, once";
      EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << c.why;
    } else {
      EXPECT_TRUE(launched.empty()) << c.why << ": nothing may be launched";
      EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning)) << c.why;
    }
  }
}

TEST_F(RenderApplication, LauncherFailureIsReported) {
  Application::SetUrlLauncher([](const std::string&) { return false; });
  LogCapture log;
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(log.Contains("could not start a handler", LogLevel::Warning));
}

TEST_F(RenderApplication, QuitTargetFrameRateAndIdentifier) {
  World world;
  Application::ClearQuit();
  EXPECT_FALSE(Application::quitRequested());
  Application::SetTargetFrameRate(30);
  EXPECT_EQ(world.targetFrameRate, 30) << "the active world's frame rate";
  EXPECT_EQ(Application::targetFrameRate(), 30);
  EXPECT_EQ("market://details?id=" + Application::identifier(), "market://details?id=com.citydrive.game");
  // The loop stops after the frame in which quit was asked for.
  int frames = 0;
  struct Counter : WorldModule {
    Counter(World&) {}
    int* n = nullptr;
    void EndFrame() override {
      // The third call asks to quit and its frame still counts, so Run returns 3 and not its limit
      // of 100.
      if (++*n == 3) Application::Quit();
    }
  };
  // EndFrame dereferences n, so the pointer has to be set before Run starts.
  world.Module<Counter>().n = &frames;
  world.targetFrameRate = 0;
  EXPECT_EQ(Application::Run(world, 100), 3);
  // Otherwise the request would stay set for later code in the same process.
  Application::ClearQuit();
}

}  // namespace
}  // namespace platform
