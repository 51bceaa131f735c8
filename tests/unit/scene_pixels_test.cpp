// The saved picture's pixels: read as they are where the window shows the scene at its own size; kept
// and drawn again on an off-screen surface where it does not; else the shown picture taken to the
// scene's size, never read beyond the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sharing/scene_pixels.h"
#include "tests/support/editor_state.h"

namespace {

// A surface a shell offers, which logs when it is used and given back (as counts of the OpenGL
// calls made until then, so the order against them shows), and can refuse.
struct SurfaceLog {
  bool refuse = false;
  std::vector<std::string> events;
  std::vector<std::size_t> callsBefore;
};
SurfaceLog surfaceLog;

bool useSurface(int32_t width, int32_t height) {
  surfaceLog.events.push_back("use " + std::to_string(width) + "x" + std::to_string(height));
  surfaceLog.callsBefore.push_back(recordingGl::calls().size());
  return !surfaceLog.refuse;
}

void releaseSurface() {
  surfaceLog.events.push_back("release");
  surfaceLog.callsBefore.push_back(recordingGl::calls().size());
}

OffscreenSurface offered() {
  OffscreenSurface surface;
  surface.use = useSurface;
  surface.release = releaseSurface;
  return surface;
}

// A frame whose every pixel tells where it is: the column's low bits in red, the row's in blue, the
// high bits of both in green.
std::vector<unsigned char> tellingFrame(int width, int height) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      rgb.push_back(static_cast<unsigned char>(x % 256));
      rgb.push_back(static_cast<unsigned char>(x / 256 + 16 * (y / 256)));
      rgb.push_back(static_cast<unsigned char>(y % 256));
    }
  return rgb;
}

// The part of a frame's drawing that the tests look for inside the kept list.
void drawSomething() {
  glClear(GL_COLOR_BUFFER_BIT);
  glBegin(GL_LINES);
  glVertex2i(10, 20);
  glVertex2i(30, 40);
  glEnd();
}

std::size_t indexOf(const std::vector<GlOp>& ops, GlOp op, std::size_t from = 0) {
  for (std::size_t k = from; k < ops.size(); ++k)
    if (ops[k] == op) return k;
  return ops.size();
}

class ScenePixels : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEditorState();
    surfaceLog = SurfaceLog{};
    setOffscreenSurface(offered());
  }
  void TearDown() override {
    endSceneCapture();
    setOffscreenSurface(OffscreenSurface{});
    setShownSceneSize(800, 600);
    recordingGl::setReadPixelsFrame({}, 0);
    resetEditorState();
  }
};

TEST_F(ScenePixels, AtTheScenesOwnSizeTheFrameIsReadAsItIsWithNoListAndNoSurface) {
  setShownSceneSize(800, 600);
  const std::vector<unsigned char> frame = tellingFrame(800, 600);
  recordingGl::setReadPixelsFrame(frame, 800);
  beginSceneCapture(800, 600);
  drawSomething();
  const std::vector<uint8_t> pixels = readScenePixels(800, 600);
  endSceneCapture();

  EXPECT_EQ(recordingGl::ops(), (std::vector<GlOp>{GlOp::Clear, GlOp::Begin, GlOp::Vertex2i, GlOp::Vertex2i, GlOp::End,
                                                  GlOp::PixelStorei, GlOp::ReadPixels}))
      << recordingGl::describeAll();
  const GlCall read = recordingGl::callsOf(GlOp::ReadPixels).at(0);
  EXPECT_EQ((std::vector<int64_t>{read.i[0], read.i[1], read.i[2], read.i[3]}), (std::vector<int64_t>{0, 0, 800, 600}));
  EXPECT_TRUE(surfaceLog.events.empty());
  EXPECT_TRUE(pixels == frame);
}

TEST_F(ScenePixels, AResizedFrameIsKeptAsItIsDrawnThenDrawnAgainOffScreenAtTheScenesSize) {
  struct Shown {
    int width, height;
  };
  for (Shown shown : {Shown{400, 300}, Shown{1000, 700}, Shown{800, 601}}) {
    SCOPED_TRACE(std::to_string(shown.width) + "x" + std::to_string(shown.height));
    recordingGl::reset();
    surfaceLog = SurfaceLog{};
    recordingGl::setListBaseResult(7);
    setShownSceneSize(shown.width, shown.height);
    const std::vector<unsigned char> frame = tellingFrame(800, 600);
    recordingGl::setReadPixelsFrame(frame, 800);

    beginSceneCapture(800, 600);
    drawSomething();
    const std::vector<uint8_t> pixels = readScenePixels(800, 600);
    endSceneCapture();

    const std::vector<GlOp> ops = recordingGl::ops();
    const std::vector<GlCall>& calls = recordingGl::calls();
    // The list is begun before the frame draws, in the mode that also draws it on the window.
    ASSERT_EQ(ops.at(0), GlOp::GenLists) << recordingGl::describeAll();
    ASSERT_EQ(ops.at(1), GlOp::NewList);
    EXPECT_EQ(calls[1].i[0], 7);
    EXPECT_EQ(calls[1].i[1], GL_COMPILE_AND_EXECUTE);
    EXPECT_EQ(ops.at(2), GlOp::Clear);
    // Closed before the surface is used; then the list drawn at 800 x 600 and read there.
    const std::size_t ended = indexOf(ops, GlOp::EndList);
    ASSERT_EQ(surfaceLog.events, (std::vector<std::string>{"use 800x600", "release"}));
    EXPECT_LE(ended + 1, surfaceLog.callsBefore[0]);
    const std::size_t viewport = indexOf(ops, GlOp::Viewport, ended);
    const std::size_t called = indexOf(ops, GlOp::CallLists, ended);
    const std::size_t read = indexOf(ops, GlOp::ReadPixels, ended);
    ASSERT_LT(read, ops.size());
    EXPECT_GE(viewport, surfaceLog.callsBefore[0]);
    EXPECT_LT(viewport, called);
    EXPECT_LT(called, read);
    EXPECT_LT(read, surfaceLog.callsBefore[1]);
    EXPECT_EQ((std::vector<int64_t>{calls[viewport].i[2], calls[viewport].i[3]}), (std::vector<int64_t>{800, 600}));
    // The list by its name: base 7 and offset 0.
    const GlCall& base = calls.at(called - 1);
    EXPECT_EQ(base.op, GlOp::ListBase);
    EXPECT_EQ(base.i[0], 7);
    EXPECT_EQ(calls[called].i[0], 1);
    EXPECT_EQ(calls[called].bytes, (std::vector<unsigned char>{0}));
    EXPECT_EQ((std::vector<int64_t>{calls[read].i[2], calls[read].i[3]}), (std::vector<int64_t>{800, 600}));
    // The window's viewport back, and the list gone.
    const std::size_t back = indexOf(ops, GlOp::Viewport, read);
    ASSERT_LT(back, ops.size());
    EXPECT_EQ((std::vector<int64_t>{calls[back].i[2], calls[back].i[3]}),
              (std::vector<int64_t>{shown.width, shown.height}));
    EXPECT_EQ(recordingGl::callsOf(GlOp::ReadPixels).size(), 1u);
    ASSERT_EQ(recordingGl::callsOf(GlOp::DeleteLists).size(), 1u);
    EXPECT_EQ(recordingGl::callsOf(GlOp::DeleteLists)[0].i[0], 7);
    EXPECT_EQ(ops.back(), GlOp::DeleteLists);
    EXPECT_TRUE(pixels == frame);
  }
}

// Where nothing can be drawn off screen, the PNG is what the window shows: every scene pixel is the
// shown pixel under its centre, so none is cut off or made up, and nothing is read beyond the window.
TEST_F(ScenePixels, WithoutASurfaceTheShownPictureIsTakenToTheScenesSize) {
  struct Case {
    const char* what;
    bool surface, refuse;
    GLuint list;
    int width, height;
  };
  const Case cases[] = {
      {"no surface offered, smaller", false, false, 1, 400, 300},
      {"no surface offered, larger", false, false, 1, 1000, 700},
      {"the surface refused, smaller", true, true, 1, 400, 300},
      {"the surface refused, a size of its own", true, true, 1, 1013, 333},
      {"no list to keep the frame in", true, false, 0, 400, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recordingGl::reset();
    surfaceLog = SurfaceLog{};
    surfaceLog.refuse = c.refuse;
    setOffscreenSurface(c.surface ? offered() : OffscreenSurface{});
    recordingGl::setListBaseResult(c.list);
    setShownSceneSize(c.width, c.height);
    recordingGl::setReadPixelsFrame(tellingFrame(c.width, c.height), c.width);

    beginSceneCapture(800, 600);
    drawSomething();
    const std::vector<uint8_t> pixels = readScenePixels(800, 600);
    endSceneCapture();

    const std::vector<GlCall> reads = recordingGl::callsOf(GlOp::ReadPixels);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ((std::vector<int64_t>{reads[0].i[0], reads[0].i[1], reads[0].i[2], reads[0].i[3]}),
              (std::vector<int64_t>{0, 0, c.width, c.height}));
    EXPECT_TRUE(recordingGl::callsOf(GlOp::CallLists).empty());
    EXPECT_EQ(surfaceLog.events, c.surface && c.list != 0 ? std::vector<std::string>{"use 800x600"}
                                                          : std::vector<std::string>{});
    EXPECT_EQ(recordingGl::callsOf(GlOp::NewList).size(), recordingGl::callsOf(GlOp::DeleteLists).size());
    ASSERT_EQ(pixels.size(), 800u * 600u * 3u);
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        const uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 800 + x) * 3];
        const double shownX = p[0] + 256.0 * (p[1] % 16), shownY = p[2] + 256.0 * (p[1] / 16);
        // The scene pixel's centre, in shown pixels, lies inside the shown pixel it was taken from.
        const double centreX = (x + 0.5) * c.width / 800.0, centreY = (y + 0.5) * c.height / 600.0;
        const bool inside = shownX <= centreX && centreX < shownX + 1 && shownY <= centreY && centreY < shownY + 1;
        wrong += inside ? 0 : 1;
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(ScenePixels, AFrameKeptButNeverReadHasItsListClosedAndDeleted) {
  recordingGl::setListBaseResult(3);
  setShownSceneSize(400, 300);
  beginSceneCapture(800, 600);  // the save then fails before it reads
  drawSomething();
  endSceneCapture();
  endSceneCapture();
  EXPECT_EQ(recordingGl::ops(), (std::vector<GlOp>{GlOp::GenLists, GlOp::NewList, GlOp::Clear, GlOp::Begin,
                                                  GlOp::Vertex2i, GlOp::Vertex2i, GlOp::End, GlOp::EndList,
                                                  GlOp::DeleteLists}))
      << recordingGl::describeAll();
  EXPECT_TRUE(surfaceLog.events.empty());
}

}  // namespace
