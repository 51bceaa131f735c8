// Reads a BMP file from disk into an RgbImage and reports a failure in the reader's message box.
#include "overlay/image_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "system/platform.h"

namespace {

constexpr const char* errorCaption = "Error";

void showError(const char* text) {
  platformMessageBox(MessageBoxOwner::FocusWindow, text, errorCaption, mb::Ok);
}

// The path is data, not a format: it is copied into the text, so a "%" in it shows as it is.
void showCannotRead(const char* path) {
  static const char prefix[] = "Failed to open DIB file ";
  static const char suffix[] = ".\n";
  const size_t prefixLength = sizeof prefix - 1;
  const size_t pathLength = std::strlen(path);
  char* text = new (std::nothrow) char[prefixLength + pathLength + sizeof suffix];
  if (text == nullptr) {
    showError("Out of memory.");
    return;
  }
  std::memcpy(text, prefix, prefixLength);
  std::memcpy(text + prefixLength, path, pathLength);
  std::memcpy(text + prefixLength + pathLength, suffix, sizeof suffix);
  showError(text);
  delete[] text;
}

enum class ReadResult { Ok, CannotRead, OutOfMemory };

// The length of an open file, or -1. On Windows long is 32 bits, so ftell would refuse a file of
// 2 GiB or more for its size alone.
int64_t fileLength(std::FILE* file) {
#ifdef _WIN32
  if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
  return _ftelli64(file);
#else
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  return std::ftell(file);
#endif
}

// Reads the whole file into a new[] buffer; an empty file reads as zero bytes and no buffer.
ReadResult readWholeFile(const char* path, unsigned char*& bytes, size_t& size) {
  bytes = nullptr;
  size = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return ReadResult::CannotRead;
  ReadResult result = ReadResult::CannotRead;
  const int64_t length = fileLength(file);
  if (length == 0) {
    result = ReadResult::Ok;
  } else if (length > 0 && static_cast<uint64_t>(length) > SIZE_MAX) {
    result = ReadResult::OutOfMemory;  // only where size_t is 32 bits
  } else if (length > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
    // One byte first: a directory opens and reports a length on some systems but has no bytes,
    // and that length must not become an allocation.
    const int first = std::fgetc(file);
    const auto wanted = static_cast<size_t>(length);
    bytes = first == EOF ? nullptr : new (std::nothrow) unsigned char[wanted];
    if (first != EOF && bytes == nullptr) {
      result = ReadResult::OutOfMemory;
    } else if (bytes != nullptr && std::fread(bytes + 1, 1, wanted - 1, file) == wanted - 1) {
      bytes[0] = static_cast<unsigned char>(first);
      size = wanted;
      result = ReadResult::Ok;
    } else {
      delete[] bytes;
      bytes = nullptr;
    }
  }
  std::fclose(file);
  return result;
}

}  // namespace

RgbImage* readBmpImage(const char* path) {
  if (path == nullptr) {
    showCannotRead("");
    return nullptr;
  }
  unsigned char* bytes = nullptr;
  size_t size = 0;
  const ReadResult read = readWholeFile(path, bytes, size);
  if (read == ReadResult::OutOfMemory) {
    showError("Out of memory.");
    return nullptr;
  }
  if (read == ReadResult::CannotRead) {
    showCannotRead(path);
    return nullptr;
  }

  RgbImage decoded{};
  const BmpError error = decodeBmp(bytes, size, decoded);
  delete[] bytes;
  switch (error) {
    case BmpError::None:
      break;
    case BmpError::CannotRead:
      showCannotRead(path);
      return nullptr;
    case BmpError::UnknownFormat:
      showError("Unknown DIB file format.");
      return nullptr;
    case BmpError::ConversionFailed:
      showError("Image file conversion error.");
      return nullptr;
    case BmpError::OutOfMemory:
      showError("Out of memory.");
      return nullptr;
  }

  auto* image = new (std::nothrow) RgbImage(decoded);
  if (image == nullptr) {
    delete[] decoded.pixels;
    showError("Out of memory.");
    return nullptr;
  }
  return image;
}

RgbImage* loadImage(const char* path) {
  if (path == nullptr) return nullptr;
  // Only whether the file exists and can be opened; the reader opens it again itself.
  std::FILE* probe = std::fopen(path, "r");
  if (probe == nullptr) return nullptr;
  std::fclose(probe);
  return readBmpImage(path);
}

void freeImage(RgbImage* image) {
  if (image == nullptr) return;
  delete[] image->pixels;
  delete image;
}
