// The file seam on POSIX (the Linux program, the page's in-memory file system, the native tests): plain
// descriptors, so opening never blocks and no name that exists is ever replaced.
#include "system/files.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError errorOf(int error) {
  switch (error) {
    case 0:
      return FileError::None;
    case ENOENT:
    case ENOTDIR:
      return FileError::Missing;
    case EEXIST:
      return FileError::Exists;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileError::Denied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FileError::DiskFull;
    default:
      return FileError::Other;
  }
}

#ifndef __EMSCRIPTEN__
// link() fails so where the file system has no hard links at all.
bool noHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS || error == EMLINK; }
#endif

// close() may report a write the file system deferred (NFS, a full disk); EINTR leaves the descriptor
// closed on Linux, so it is not retried.
int closeReporting(int fd) { return close(fd) == 0 ? 0 : errno; }

}  // namespace

FileError readRegularFile(const char* path, std::size_t limit, std::string& bytes) {
  bytes.clear();
  // O_NONBLOCK: a named pipe with no writer would otherwise hold the open for ever, and a device
  // may; O_NOCTTY: a terminal named here never becomes the program's.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errorOf(errno);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return errorOf(error);
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return FileError::NotRegular;
  }
  // A regular file never blocks, but a read that returned EAGAIN would look like an error.
  const int flags = fcntl(fd, F_GETFL);
  if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  char block[65536];
  while (bytes.size() <= limit) {
    const ssize_t got = read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int error = errno;
      close(fd);
      bytes.clear();
      return errorOf(error) == FileError::None ? FileError::Other : errorOf(error);
    }
    if (got == 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
  }
  close(fd);
  if (bytes.size() > limit + 1) bytes.resize(limit + 1);
  return FileError::None;
}

FileError writeNewFile(const char* path, const char* data, std::size_t size) {
  // O_EXCL: an entry of any kind at the name (a stale temporary, a folder, a dangling link) fails
  // with EEXIST instead of being opened, followed or truncated.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return errorOf(errno);
  int error = 0;
  std::size_t done = 0;
  while (done < size && error == 0) {
    const ssize_t wrote = write(fd, data + done, size - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0) error = errno;
    else done += static_cast<std::size_t>(wrote);
  }
  // On the disk before it gets a final name: a crash just after the note must not leave that name
  // on an empty or partial file.
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
  const int closed = closeReporting(fd);
  if (error == 0) error = closed;
  if (error == 0) return FileError::None;
  unlink(path);
  const FileError kind = errorOf(error);
  return kind == FileError::Exists ? FileError::Other : kind;
}

FileError claimFileName(const char* temporary, const char* final) {
#ifdef __EMSCRIPTEN__
  // Emscripten's in-memory file system has no hard links (link() fails with EMLINK). Nothing but this
  // program writes into the page's file system, and it runs on one thread, so looking first and then
  // renaming cannot be overtaken there.
  struct stat info;
  if (lstat(final, &info) == 0) return FileError::Exists;
  if (errno != ENOENT) return errorOf(errno);
  if (rename(temporary, final) != 0) return errorOf(errno);
  return FileError::None;
#else
  // link() never replaces: it fails with EEXIST whatever has the name (a file of mode 000, a dangling
  // symbolic link, a folder), and of two programs linking one name at once exactly one succeeds.
  if (link(temporary, final) == 0) {
    unlink(temporary);
    return FileError::None;
  }
  if (!noHardLinks(errno)) return errorOf(errno);
#ifdef RENAME_NOREPLACE
  // A file system without hard links (FAT on a memory stick): the rename that refuses to replace.
  if (renameat2(AT_FDCWD, temporary, AT_FDCWD, final, RENAME_NOREPLACE) == 0) return FileError::None;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errorOf(errno);
#endif
  // Neither: the name is claimed by creating it, exclusively, and the finished file then renamed over
  // that empty placeholder of this program's own.
  const int placeholder = open(final, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
  if (placeholder < 0) return errorOf(errno);
  close(placeholder);
  if (rename(temporary, final) != 0) {
    const int error = errno;
    unlink(final);
    return errorOf(error) == FileError::Exists ? FileError::Other : errorOf(error);
  }
  return FileError::None;
#endif
}

void removeOwnFile(const char* path) { unlink(path); }

bool entryExists(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0;
}

FolderKind folderKind(const char* path) {
  struct stat info;
  if (stat(path, &info) != 0) return FolderKind::Missing;
  return S_ISDIR(info.st_mode) ? FolderKind::Folder : FolderKind::NotAFolder;
}
