// What every PNG encoder of the frame shares: the rows as the file stores them before compression,
// each with the filter chosen for it, and the chunks around the compressed stream.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG's five row filters, by the type byte that leads a filtered row.
enum class PngFilter : uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// The rows of a width x height 8-bit RGB image given bottom up, top row first, each one byte of
// filter type and then its filtered bytes. Each row takes the filter whose bytes, read as signed
// differences, have the least sum of magnitudes (the earlier type on a tie): the heuristic libpng
// uses, which keeps runs of one colour and repeated rows as runs of zeros for the deflate.
std::vector<uint8_t> filteredRows(int32_t width, int32_t height, const uint8_t* rgbBottomUp);

// The same rows, each with the filter None: the bytes as they are.
std::vector<uint8_t> unfilteredRows(int32_t width, int32_t height, const uint8_t* rgbBottomUp);

// The file around a zlib stream of those rows: signature, header (8-bit RGB), one IDAT and IEND.
std::string pngFile(int32_t width, int32_t height, const std::string& zlibStream);
