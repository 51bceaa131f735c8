// The bottom row's note: its text and when it was shown, against the millisecond clock.
#include "overlay/bottom_note.h"

#include <cstring>

#include "overlay/font.h"
#include "overlay/glyph_text.h"
#include "overlay/text_lines.h"
#include "system/platform.h"

namespace {

constexpr uint32_t noteMilliseconds = 4000;
constexpr int noteRow = 36;       // the scene's last full text row
constexpr int rowCharacters = 72;  // 800 units of 11-unit cells

char noteText[rowCharacters + 1] = {};
bool noteSet = false;  // until the first note, the clock is not even read
uint32_t shownAt = 0;
bool large = false;

// Three lines of 36 cells hold any note of 72 characters broken at spaces: a line and the next, with
// the word that did not fit on the first, take at least 37 of them, so four lines would take 74.
constexpr int largeLines = 3;
static_assert(largeLines * largeRowCells >= rowCharacters, "the large lines hold a whole note");

int largeNoteLines(TextLine* lines) { return breakIntoLines(noteText, largeRowCells, lines, largeLines); }

}  // namespace

void showBottomNote(const char* text) {
  // Whatever a note names (a folder, a file) is drawn only in glyphs the font has.
  std::strncpy(noteText, glyphText(text).c_str(), rowCharacters);
  noteText[rowCharacters] = '\0';
  shownAt = platformMilliseconds();
  noteSet = true;
}

bool bottomNoteShowing() {
  if (!noteSet) return false;
  // Unsigned difference: right across the clock's wrap.
  if (platformMilliseconds() - shownAt < noteMilliseconds) return true;
  noteSet = false;
  return false;
}

const char* bottomNoteText() { return noteText; }

void setBottomNoteLarge(bool on) { large = on; }

int bottomNoteTopRow() {
  if (!large) return noteRow;
  TextLine lines[largeLines];
  const int count = largeNoteLines(lines);
  return count > 0 ? noteRow - 2 * count + 1 : noteRow;
}

void drawBottomNote() {
  if (!bottomNoteShowing()) return;
  if (!large) {
    printText(0, noteRow, noteText, 1);
    return;
  }
  TextLine lines[largeLines];
  const int count = largeNoteLines(lines);
  for (int i = 0; i < count; ++i) printLargeText(0, noteRow - 2 * (count - 1 - i), lines[i].text, 1);
}
