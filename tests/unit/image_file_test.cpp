// The BMP file reader: files in a scratch directory, the boxes it shows, and refused memory.
#include "overlay/image_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "system/platform.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/fake_platform.h"

namespace {

using Bytes = std::vector<unsigned char>;

void put32(Bytes& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A 2 x 1 24-bit file with an information header of the given size.
Bytes smallBmp(uint32_t headerSize = 40, size_t pixelBytes = 8) {
  Bytes out = {'B', 'M'};
  put32(out, static_cast<uint32_t>(14 + headerSize + 8));
  put32(out, 0);
  put32(out, 14 + headerSize);
  put32(out, headerSize);
  put32(out, 2);                      // width
  put32(out, 1);                      // height
  put32(out, 1 | (24u << 16));        // planes, bits per pixel
  while (out.size() < 14 + headerSize) out.push_back(0);  // no compression, the rest zero
  const Bytes pixels = {1, 2, 3, 4, 5, 6, 0, 0};
  out.insert(out.end(), pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(pixelBytes));
  return out;
}

// An RLE8 picture whose header claims far more pixels than the reader will allocate.
Bytes hugeRleBmp() {
  Bytes out = {'B', 'M'};
  put32(out, 0);
  put32(out, 0);
  put32(out, 14 + 40 + 4);
  put32(out, 40);
  put32(out, 100000);
  put32(out, 100000);
  put32(out, 1 | (8u << 16));
  put32(out, 1);  // RLE8
  // Image size, resolution, then one colour used, none important.
  for (uint32_t field : {0u, 0u, 0u, 1u, 0u}) put32(out, field);
  put32(out, 0);     // the colour: black
  out.push_back(0);  // end of bitmap
  out.push_back(1);
  return out;
}

class ImageFile : public ::testing::Test {
 protected:
  void SetUp() override {
    fakePlatform::reset();
    dir = std::filesystem::temp_directory_path() /
          ("splinora_image_file_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    failingAllocation::allowAll();
    std::filesystem::remove_all(dir);
  }

  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) return path;
    if (!bytes.empty()) {
      EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    std::fclose(file);
    return path;
  }

  std::filesystem::path dir;
};

TEST_F(ImageFile, ReadsAValidFileWithoutABox) {
  const std::string path = write("ok.bmp", smallBmp());
  RgbImage* image = loadImage(path.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 2);
  EXPECT_EQ(image->height, 1);
  EXPECT_EQ(Bytes(image->pixels, image->pixels + 6), (Bytes{3, 2, 1, 6, 5, 4}));
  freeImage(image);
  EXPECT_TRUE(fakePlatform::shownBoxes().empty());
}

TEST_F(ImageFile, NullOrMissingFileIsSilent) {
  EXPECT_EQ(loadImage(nullptr), nullptr);
  EXPECT_EQ(loadImage((dir / "missing.bmp").string().c_str()), nullptr);
  EXPECT_TRUE(fakePlatform::shownBoxes().empty());
  freeImage(nullptr);
}

// Some systems open a directory like a file; it must read as unreadable, not as a huge file.
TEST_F(ImageFile, DirectoryIsNoImage) {
  const std::string path = dir.string();
  EXPECT_EQ(loadImage(path.c_str()), nullptr);
  for (const ShownMessageBox& box : fakePlatform::shownBoxes()) {
    EXPECT_EQ(box.text, "Failed to open DIB file " + path + ".\n");
  }
}

// Every failure of a file that exists shows exactly one box, owned by the focus window, with the
// caption "Error" and only an OK button.
TEST_F(ImageFile, ShowsOneBoxPerFailure) {
  struct Case {
    const char* name;
    Bytes contents;
    const char* text;  // nullptr: "Failed to open DIB file <path>.\n"
  };
  const std::vector<Case> cases = {
      {"empty.bmp", {}, nullptr},
      {"tiny.bmp", {'B', 'M', 0}, nullptr},
      {"100%s%n%d.bmp", {}, nullptr},  // the path is shown as it is, never read as a format
      {"v4.bmp", smallBmp(108), "Unknown DIB file format."},
      {"v5.bmp", smallBmp(124), "Unknown DIB file format."},
      {"truncated.bmp", smallBmp(40, 3), "Image file conversion error."},
      {"huge.bmp", hugeRleBmp(), "Out of memory."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakePlatform::reset();
    const std::string path = write(c.name, c.contents);
    EXPECT_EQ(loadImage(path.c_str()), nullptr);
    ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
    const ShownMessageBox& box = fakePlatform::shownBoxes()[0];
    EXPECT_EQ(box.text, c.text != nullptr ? std::string(c.text)
                                          : "Failed to open DIB file " + path + ".\n");
    EXPECT_EQ(box.owner, MessageBoxOwner::FocusWindow);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.flags, 0u);
  }
}

TEST_F(ImageFile, ReaderReportsAFileItCannotOpen) {
  const std::string path = (dir / "gone.bmp").string();
  EXPECT_EQ(readBmpImage(path.c_str()), nullptr);
  ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
  EXPECT_EQ(fakePlatform::shownBoxes()[0].text, "Failed to open DIB file " + path + ".\n");
}

// The reader allocates the file buffer, the pixel buffer, then the record; refusing any of them
// shows "Out of memory." and returns nothing.
TEST_F(ImageFile, RefusedAllocationsShowOutOfMemory) {
  const std::string path = write("ok.bmp", smallBmp());
  failingAllocation::resetCount();
  RgbImage* image = readBmpImage(path.c_str());
  ASSERT_NE(image, nullptr);
  freeImage(image);
  const int allocations = failingAllocation::nothrowAllocations();
  EXPECT_EQ(allocations, 3);
  for (int skip = 0; skip < allocations; ++skip) {
    SCOPED_TRACE(skip);
    fakePlatform::reset();
    failingAllocation::failAfter(skip);
    EXPECT_EQ(readBmpImage(path.c_str()), nullptr);
    failingAllocation::allowAll();
    ASSERT_EQ(fakePlatform::shownBoxes().size(), 1u);
    EXPECT_EQ(fakePlatform::shownBoxes()[0].text, "Out of memory.");
  }
}

}  // namespace
