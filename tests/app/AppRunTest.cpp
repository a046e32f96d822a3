#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

#ifdef CITYDRIVE_BINARY
constexpr const char* CITYDRIVE_BINARY_PATH = CITYDRIVE_BINARY;
#else
constexpr const char* CITYDRIVE_BINARY_PATH = "";
#endif

int WaitForExit(pid_t pid, double seconds, int& status);

// Runs the program to its end; its exit code, or -1 when it did not end within `seconds`.
[[maybe_unused]] int RunToEnd(std::vector<std::string> args, double seconds) {
  args.insert(args.begin(), CITYDRIVE_BINARY_PATH);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  if (WaitForExit(pid, seconds, status) != 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Waits up to `seconds` for the child; -1 when it is still running (it is then killed).
int WaitForExit(pid_t pid, double seconds, int& status) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// The real program, started as a player or a script would, ended by a signal: it must shut down in
// order (the preference store closed cleanly, no write-ahead log left behind) and exit 0.
TEST(AppQuit, SignalsEndARunInOrderWithExitZero) {
#ifndef CITYDRIVE_BINARY
  GTEST_SKIP() << "built without the citydrive executable";
#else
  struct Case {
    std::vector<std::string> args;
    int signal;
    const char* why;
  };
  const Case cases[] = {
      {{"--scene", "TestTrack", "--size", "320x180"}, SIGTERM, "a windowed run and `kill`"},
      {{"--scene", "TestTrack", "--size", "320x180"}, SIGINT, "a windowed run and Ctrl+C"},
      {{"--headless", "--scene", "TestTrack", "--frames", "10000000"}, SIGTERM, "a long headless run"},
  };
  const fs::path dir = fs::temp_directory_path() / ("citydrive-appquit-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path prefs = dir / "prefs.sqlite";
    fs::remove(prefs);
    std::vector<std::string> args = {CITYDRIVE_BINARY_PATH, "--prefs", prefs.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // well into the main loop
    ASSERT_EQ(kill(pid, c.signal), 0);
    int status = 0;
    ASSERT_EQ(WaitForExit(pid, 20.0, status), 0) << "still running 20 s after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(prefs)) << "the store is opened at start-up";
    EXPECT_FALSE(fs::exists(prefs.string() + "-wal")) << "the store was closed, its log folded in";
  }
  fs::remove_all(dir);
#endif
}

// A screenshot after no or one frame used to be all black: the scene is swapped in at the end of a
// frame and the camera takes its car a frame later. It must show the scene a player first sees.
TEST(AppRun, AScreenshotAfterFewFramesShowsTheScene) {
#ifndef CITYDRIVE_BINARY
  GTEST_SKIP() << "built without the citydrive executable";
#else
  const fs::path dir = fs::temp_directory_path() / ("citydrive-appshot-" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const char* frames : {"0", "1"}) {
    SCOPED_TRACE(std::string("--frames ") + frames);
    const fs::path png = dir / "shot.png";
    fs::remove(png);
    ASSERT_EQ(RunToEnd({"--headless", "--scene", "TestTrack", "--frames", frames, "--screenshot", png.string(),
                        "--size", "320x180", "--hud", "off", "--prefs", (dir / "prefs.sqlite").string()},
                       60.0),
              0);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no PNG written";
    int lit = 0, red = 0;
    for (int i = 0; i < w * h; ++i) {
      const unsigned char* p = px + 3 * i;
      lit += p[0] + p[1] + p[2] > 60;
      red += p[0] > 150 && p[1] < 80 && p[2] < 80;  // the player's red car, from behind
    }
    stbi_image_free(px);
    EXPECT_GT(lit, w * h * 9 / 10) << "sky and track fill the frame, nothing is left black";
    EXPECT_GT(red, w * h / 50) << "the camera is behind the player car";
  }
  fs::remove_all(dir);
#endif
}

}  // namespace
