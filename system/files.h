// The few file operations the portable code needs (reading a drawing, writing a save), implemented once
// per platform in app/posix/posix_files.cpp and app/win32/win32_files.cpp. Paths are UTF-8 everywhere;
// the Windows side turns them into UTF-16 for the wide calls.
#pragma once

#include <cstddef>
#include <string>

// What went wrong, in the few kinds the notes and boxes tell apart.
enum class FileError {
  None,
  Missing,     // the file or a folder on its way does not exist
  Exists,      // an entry of some kind already has the name
  NotRegular,  // a folder, a pipe, a device: nothing a drawing is read from
  Denied,      // not allowed, or on a medium that cannot be written
  DiskFull,
  Other
};

// Reads the regular file at `path` whole, or its first limit + 1 bytes when it is longer (enough to
// tell it is too long). Opening never blocks and nothing but a regular file is read: a pipe or a
// device gives NotRegular without a byte taken from it.
FileError readRegularFile(const char* path, std::size_t limit, std::string& bytes);

// Creates a new file at `path` (never opening an entry that exists, of any kind: Exists), writes the
// bytes and flushes them to the disk before it returns, so whatever name the file is given later holds
// all of them after a crash. On failure nothing is left at `path`.
FileError writeNewFile(const char* path, const char* data, std::size_t size);

// Gives the finished file at `temporary` the name `final` if, and only if, no entry of any kind has that
// name (Exists otherwise, and nothing changes); the temporary name is gone after a success. Two programs
// claiming one name at once: exactly one of them gets it.
FileError claimFileName(const char* temporary, const char* final);

// Removes a file this program wrote (a temporary, or a name it claimed in this same save).
void removeOwnFile(const char* path);

// Whether anything at all has the name: a file, a folder, a dangling symbolic link, an entry that
// cannot be read.
bool entryExists(const char* path);

enum class FolderKind { Folder, Missing, NotAFolder };
FolderKind folderKind(const char* path);
