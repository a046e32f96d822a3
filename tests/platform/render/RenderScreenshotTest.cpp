/*
 * Saves a rendered frame as PNG, decodes it with stb_image and compares it byte for byte with
 * ReadPixels' copy. PNG is lossless, so no difference is allowed. Failures must return false and
 * log a reason: no frame drawn yet, or a path that can't be written.
 */
#include <stb_image.h>

#include <filesystem>

#include "RenderFixture.h"

namespace platform::testing {
namespace {

using RenderScreenshot = RenderTest;

TEST_F(RenderScreenshot, PngIsWrittenAndDecodesToTheFrame) {
  const std::string path = std::string(CITYDRIVE_TEST_BINARY_DIR) + "/render_screenshot.png";
  // A file left by an earlier run could otherwise be decoded in place of the new one.
  std::filesystem::remove(path);
  {
    LogCapture log;
    EXPECT_FALSE(render->Screenshot(path)) << "nothing drawn yet";
    EXPECT_TRUE(log.Contains("no frame has been drawn", LogLevel::Error));
  }
  AddCamera({0, 0, -3}, {0, 0, 0});
  AddShape(PrimitiveType::Box, {0, 0, 0}, Vec3(1.0f), Flat(Color(1.0f, 0.5f, 0.0f)));
  const PixelBuffer frame = Frame();
  ASSERT_TRUE(render->Screenshot(path));

  int w = 0, h = 0, n = 0;
  // Four channels are requested whatever the file stores, so the data lines up with the frame's
  // RGBA bytes; n receives the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  // Row 0 of the file is the top of the frame, as ReadPixels gives it.
  int mismatches = 0;
  for (int i = 0; i < w * h * 4; ++i) mismatches += data[i] != frame.rgba[static_cast<size_t>(i)];
  EXPECT_EQ(mismatches, 0);
  const unsigned char* mid = data + ((h / 2) * w + w / 2) * 4;
  EXPECT_EQ(mid[0], 255);
  // Half intensity is 0.5 * 255 = 127.5, which may round either way.
  EXPECT_NEAR(mid[1], 128, 1);
  stbi_image_free(data);
}

TEST_F(RenderScreenshot, UnwritablePathIsReportedWithThePath) {
  AddCamera({0, 0, -3}, {0, 0, 0});
  Frame();
  LogCapture log;
  EXPECT_FALSE(render->Screenshot("/no/such/folder/shot.png"));
  EXPECT_TRUE(log.Contains("/no/such/folder/shot.png", LogLevel::Error));
}

}  // namespace
}  // namespace platform::testing
