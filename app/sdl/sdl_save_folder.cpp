// Where S saves on Linux: the XDG pictures folder (as xdg-user-dir finds it), else ~/Pictures, else home.
#include "app/sdl/sdl_save_folder.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace {

bool isFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// XDG_PICTURES_DIR="$HOME/..." or an absolute path from user-dirs.dirs; empty when it says none.
std::string picturesFromUserDirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string file = (config != nullptr && config[0] == '/' ? std::string(config) : home + "/.config") +
                           "/user-dirs.dirs";
  std::FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) return "";
  std::string found;
  char line[4096];
  while (std::fgets(line, sizeof line, in) != nullptr) {
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (text.compare(0, key.size(), key) != 0 || text.size() < key.size() + 1 || text.back() != '"') continue;
    std::string value = text.substr(key.size(), text.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0)
      value = home + value.substr(5);
    else if (value.empty() || value[0] != '/')
      continue;
    found = value;
  }
  std::fclose(in);
  // xdg-user-dir treats a pictures folder equal to home as none.
  return found == home || found == home + "/" ? "" : found;
}

}  // namespace

std::string defaultSaveFolder() {
  const char* homeVariable = std::getenv("HOME");
  const std::string home = homeVariable != nullptr ? homeVariable : "";
  if (home.empty()) return "";
  const std::string fromUserDirs = picturesFromUserDirs(home);
  if (isFolder(fromUserDirs)) return fromUserDirs;
  if (isFolder(home + "/Pictures")) return home + "/Pictures";
  return home;
}
