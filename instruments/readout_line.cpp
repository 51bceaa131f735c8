// The readout's rows joined into one line.
#include "instruments/readout_line.h"

#include <cstring>

namespace {

// `room` counts the terminator, so text that is too long is cut and stays terminated; `text` must
// already end in a null.
void append(char* text, size_t room, const char* more) {
  const size_t used = std::strlen(text);
  std::strncat(text, more, room - 1 - used);
}

// A label is the field whose value follows it: its text ends with "=".
bool isLabel(const char* field) {
  const size_t length = std::strlen(field);
  return length > 0 && field[length - 1] == '=';
}

}  // namespace

void composeReadoutLine(const Readout& readout, char* text, int size) {
  // Tested before the cast, which would turn a negative size into a huge room.
  if (size <= 0) return;
  const size_t room = static_cast<size_t>(size);
  text[0] = '\0';
  const int rows[] = {readoutFocusRow, readoutPointRow, readoutRow};
  bool anyRow = false;
  for (int row : rows) {
    bool first = true;
    bool afterLabel = false;
    for (int i = 0; i < readout.count; ++i) {
      const ReadoutField& f = readout.field[i];
      if (f.row != row || f.text[0] == '\0') continue;
      // A row without text leaves `anyRow` as it was, so with no focus words the line opens at "t
      // =" with no semicolon.
      if (first && anyRow) append(text, room, "; ");
      if (!first) append(text, room, afterLabel ? " " : ", ");
      append(text, room, f.text);
      afterLabel = isLabel(f.text);
      first = false;
      anyRow = true;
    }
  }
}
