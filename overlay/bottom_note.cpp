// The bottom row's note: its text and when it was shown, against the millisecond clock.
#include "overlay/bottom_note.h"

#include <cstring>

#include "overlay/font.h"
#include "overlay/glyph_text.h"
#include "system/platform.h"

namespace {

constexpr uint32_t noteMilliseconds = 4000;
constexpr int noteRow = 36;       // the scene's last full text row
constexpr int rowCharacters = 72;  // 800 units of 11-unit cells

char noteText[rowCharacters + 1] = {};
bool noteSet = false;  // until the first note, the clock is not even read
uint32_t shownAt = 0;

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

void drawBottomNote() {
  if (bottomNoteShowing()) printText(0, noteRow, noteText, 1);
}
