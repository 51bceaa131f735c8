// The page's end of S: each save's own files handed to the page as they were written, for the save
// the keyboard asked for (one download of all three) or the page's button that asked (its one file),
// and the bottom row's note saying what the browser was given instead of a folder it cannot show.
#include "app/web/web_saves.h"

#include <emscripten/emscripten.h>

#include <string>

#include "overlay/bottom_note.h"
#include "sharing/save_drawing.h"
#include "system/input_state.h"

namespace {

// Presses of the keyboard's S since the last save: a frame makes one save of all the presses it saw.
int keyboardPresses = 0;

constexpr int noteWritten = 1;
constexpr int tapAgain = 2;

// splinoraHandOver (web_share.js) writes the note into the buffer and says what to do next.
EM_JS(int, handOverSave, (const char* joinedPaths, int count, int fromKeyboard, char* note, int noteSize), {
  return splinoraHandOver(UTF8ToString(joinedPaths), count, fromKeyboard, note, noteSize);
});

void onSaved(const std::string* paths, int count) {
  std::string joined;
  for (int k = 0; k < count; ++k) {
    if (k > 0) joined += '\n';
    joined += paths[k];
  }
  const int fromKeyboard = keyboardPresses > 0 ? 1 : 0;
  keyboardPresses = 0;
  char note[73] = {};  // the bottom row's 72 characters
  const int result = handOverSave(joined.c_str(), count, fromKeyboard, note, static_cast<int>(sizeof note));
  if ((result & noteWritten) != 0) showBottomNote(note);
  // A button pressed while this save waited for its frame gets a save of its own in the next one.
  if ((result & tapAgain) != 0) {
    setKeyState(vk::S, true);
    setKeyState(vk::S, false);
  }
}

}  // namespace

void webListenToSaves() { setSavedFilesListener(onSaved); }

void webKeyboardAskedToSave() { ++keyboardPresses; }
