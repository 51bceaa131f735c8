// A working folder of the test's own holding a copy of the committed font, so code that reads
// data/font.bmp relative to the working directory finds it; left and removed at the end.
#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

class FontFolder {
 public:
  explicit FontFolder(const std::string& name, bool withFont = true)
      : previous_(std::filesystem::current_path()),
        folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_ / "data");
    if (withFont)
      std::filesystem::copy_file(std::filesystem::path(SPLINORA_SOURCE_DIR) / "data" / "font.bmp",
                                 folder_ / "data" / "font.bmp",
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(folder_);
  }
  ~FontFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(folder_);
  }
  FontFolder(const FontFolder&) = delete;
  FontFolder& operator=(const FontFolder&) = delete;

 private:
  std::filesystem::path previous_;
  std::filesystem::path folder_;
};
