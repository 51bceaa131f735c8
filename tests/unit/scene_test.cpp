// The fixed projection and the per-context drawing state.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/scene.h"
#include "tests/support/fake_platform.h"
#include "tests/support/recording_gl.h"

namespace {

// Checks scene setup through recorded GL calls and a fake platform. One test resizes to several
// window sizes and expects the same six calls in the same order; the other runs the initialisation
// where no font file exists and expects one message box and no change to the drawing state.
struct ViewportCase {
  int32_t width, height, expectedHeight;
};

TEST(ResizeScene, SetsViewportThenFixedOrthoAndLeavesModelviewCurrent) {
  // A height of 0 is raised to 1, while a width of 0 is passed on as it is.
  for (const ViewportCase c : {ViewportCase{800, 600, 600}, ViewportCase{800, 0, 1},
                               ViewportCase{1024, 768, 768}, ViewportCase{0, 0, 1}}) {
    recordingGl::reset();
    resizeScene(c.width, c.height);
    const std::vector<GlCall>& calls = recordingGl::calls();
    ASSERT_EQ(calls.size(), 6u) << recordingGl::describeAll();
    EXPECT_EQ(calls[0].op, GlOp::Viewport);
    EXPECT_EQ(calls[0].i[0], 0);
    EXPECT_EQ(calls[0].i[1], 0);
    EXPECT_EQ(calls[0].i[2], c.width);
    EXPECT_EQ(calls[0].i[3], c.expectedHeight);
    EXPECT_EQ(calls[1].op, GlOp::MatrixMode);
    EXPECT_EQ(calls[1].i[0], GL_PROJECTION);
    EXPECT_EQ(calls[2].op, GlOp::LoadIdentity);
    ASSERT_EQ(calls[3].op, GlOp::Ortho);
    // The projection ignores the window size: 800 by 600 units are visible even at 1024 by 768.
    const double expected[6] = {-1.0, 799.0, 0.0, 600.0, -1.0, 1.0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(calls[3].d[k], expected[k]) << k;
    EXPECT_EQ(calls[4].op, GlOp::MatrixMode);
    EXPECT_EQ(calls[4].i[0], GL_MODELVIEW);
    EXPECT_EQ(calls[5].op, GlOp::LoadIdentity);
  }
}

TEST(InitScene, FailsWithoutTouchingTheDrawingStateWhenTheFontIsMissing) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // The process id keeps test runs at the same time out of each other's folder.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("splinora-scene-test-" + std::to_string(getpid()));
  std::filesystem::create_directories(empty);
  // The font is looked up by a relative path, so an empty working folder is enough to make it
  // missing.
  std::filesystem::current_path(empty);
  recordingGl::reset();
  fakePlatform::reset();

  // EXPECT rather than ASSERT, because the working folder must be restored below even when this
  // fails.
  EXPECT_FALSE(initScene());

  std::filesystem::current_path(previous);
  std::filesystem::remove_all(empty);
  EXPECT_TRUE(recordingGl::callsOf(GlOp::ShadeModel).empty());
  EXPECT_TRUE(recordingGl::callsOf(GlOp::ClearColor).empty());
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
  EXPECT_EQ(fakePlatform::shownBoxes()[0].caption, "data/font.bmp");
}

}  // namespace
