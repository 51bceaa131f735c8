// The file seam on Windows: UTF-8 paths turned into UTF-16 for the wide calls, so a name outside the
// ANSI code page opens and saves as any other.
#include <windows.h>

#include <string>

#include "system/files.h"

namespace {

// The UTF-16 form of a UTF-8 path. Bytes that are not UTF-8 come from a caller still speaking the ANSI
// code page (as the C library's fopen did), and are read in it. A long absolute path gets the form
// that starts with \\?\ and which the wide calls take past MAX_PATH.
std::wstring widePath(const char* path) {
  UINT codePage = CP_UTF8;
  int size = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
  if (size == 0) {
    codePage = CP_ACP;
    size = MultiByteToWideChar(codePage, 0, path, -1, nullptr, 0);
  }
  if (size <= 1) return L"";
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0, path, -1, &wide[0], size);
  wide.resize(static_cast<std::size_t>(size - 1));
  if (wide.size() < MAX_PATH - 12 || wide.compare(0, 4, L"\\\\?\\") == 0) return wide;
  const DWORD fullSize = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (fullSize == 0) return wide;
  std::wstring full(fullSize, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), fullSize, &full[0], nullptr);
  if (got == 0 || got >= fullSize) return wide;
  full.resize(got);
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':') return L"\\\\?\\" + full;
  return wide;
}

FileError errorOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS:
      return FileError::None;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return FileError::Missing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileError::Exists;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return FileError::Denied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileError::DiskFull;
    default:
      return FileError::Other;
  }
}

bool anythingAt(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

}  // namespace

FileError readRegularFile(const char* path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  const std::wstring wide = widePath(path);
  if (wide.empty()) return FileError::Missing;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileError::NotRegular;
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return errorOf(GetLastError());
  // A console, a pipe or a device (NUL, CON, COM1) is no drawing, and reading one may wait for ever.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return FileError::NotRegular;
  }
  char block[65536];
  while (bytes.size() <= limit) {
    DWORD got = 0;
    if (!ReadFile(file, block, sizeof block, &got, nullptr)) {
      const FileError error = errorOf(GetLastError());
      CloseHandle(file);
      bytes.clear();
      return error == FileError::None ? FileError::Other : error;
    }
    if (got == 0) break;
    bytes.append(block, got);
  }
  CloseHandle(file);
  if (bytes.size() > limit + 1) bytes.resize(limit + 1);
  return FileError::None;
}

FileError writeNewFile(const char* path, const char* data, std::size_t size) {
  const std::wstring wide = widePath(path);
  if (wide.empty()) return FileError::Missing;
  // CREATE_NEW: whatever has the name already (a file, a folder) fails instead of being opened.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return anythingAt(wide) ? FileError::Exists : errorOf(error);
  }
  DWORD error = ERROR_SUCCESS;
  std::size_t done = 0;
  while (done < size && error == ERROR_SUCCESS) {
    const DWORD chunk = size - done > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size - done);
    DWORD wrote = 0;
    if (!WriteFile(file, data + done, chunk, &wrote, nullptr)) error = GetLastError();
    done += wrote;
  }
  // On the disk before it gets a final name, so a crash just after the note leaves no empty file there.
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS) return FileError::None;
  DeleteFileW(wide.c_str());
  const FileError kind = errorOf(error);
  return kind == FileError::Exists || kind == FileError::None ? FileError::Other : kind;
}

FileError claimFileName(const char* temporary, const char* final) {
  const std::wstring from = widePath(temporary), to = widePath(final);
  if (from.empty() || to.empty()) return FileError::Missing;
  // A hard link never replaces an entry: under Wine it is link(), which refuses even a dangling symbolic
  // link that Wine's own test for a free name takes as nothing (its no-replace move replaced one).
  if (CreateHardLinkW(to.c_str(), from.c_str(), nullptr)) {
    DeleteFileW(from.c_str());
    return FileError::None;
  }
  DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || anythingAt(to)) return FileError::Exists;
  // Only a file system without hard links (FAT, some network shares) is left to the move, which
  // without MOVEFILE_REPLACE_EXISTING fails on an entry at the name.
  if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED && error != ERROR_TOO_MANY_LINKS &&
      error != ERROR_CALL_NOT_IMPLEMENTED)
    return errorOf(error);
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return FileError::None;
  error = GetLastError();
  return anythingAt(to) ? FileError::Exists : errorOf(error);
}

void removeOwnFile(const char* path) {
  const std::wstring wide = widePath(path);
  if (!wide.empty()) DeleteFileW(wide.c_str());
}

bool entryExists(const char* path) {
  const std::wstring wide = widePath(path);
  return !wide.empty() && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FolderKind folderKind(const char* path) {
  const std::wstring wide = widePath(path);
  const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FolderKind::Missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FolderKind::Folder : FolderKind::NotAFolder;
}
