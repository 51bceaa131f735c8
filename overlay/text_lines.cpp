// Greedy line breaking, once after the punctuation where it can be, once at spaces alone.
#include "overlay/text_lines.h"

#include <cstring>

namespace {

void copyLine(TextLine& line, const char* from, size_t length) {
  std::memcpy(line.text, from, length);
  line.text[length] = '\0';
}

// The length of the next line of `p` (more than `width` characters left): up to the last break that
// fits, the last space after a comma or colon first where `afterPunctuation` asks for it.
size_t lineLength(const char* p, size_t width, bool afterPunctuation) {
  size_t space = 0, punctuation = 0;
  for (size_t i = 1; i <= width; ++i) {
    if (p[i] != ' ') continue;
    space = i;
    if (p[i - 1] == ',' || p[i - 1] == ':') punctuation = i;
  }
  if (afterPunctuation && punctuation > 0) return punctuation;
  return space > 0 ? space : width;
}

// Returns whether the whole text went into the lines.
bool fill(const char* text, size_t width, TextLine* lines, int maxLines, bool afterPunctuation, int& count) {
  count = 0;
  const char* p = text;
  while (*p == ' ') ++p;
  while (*p != '\0') {
    if (count == maxLines) return false;
    const size_t rest = std::strlen(p);
    if (rest <= width) {
      copyLine(lines[count++], p, rest);
      return true;
    }
    const size_t length = lineLength(p, width, afterPunctuation);
    size_t shown = length;
    while (shown > 0 && p[shown - 1] == ' ') --shown;
    copyLine(lines[count++], p, shown);
    p += length;
    while (*p == ' ') ++p;
  }
  return true;
}

}  // namespace

int breakIntoLines(const char* text, int width, TextLine* lines, int maxLines) {
  if (width < 1) width = 1;
  if (width > largeRowCells) width = largeRowCells;
  if (maxLines < 1) return 0;
  const size_t cells = static_cast<size_t>(width);
  int count = 0;
  if (fill(text, cells, lines, maxLines, true, count)) return count;
  if (fill(text, cells, lines, maxLines, false, count)) return count;
  // More than the lines hold: the last one shows that something follows.
  TextLine& last = lines[maxLines - 1];
  const size_t kept = cells > 3 ? cells - 3 : 0;
  if (std::strlen(last.text) > kept) last.text[kept] = '\0';
  std::strncat(last.text, "...", cells - std::strlen(last.text));
  return maxLines;
}
