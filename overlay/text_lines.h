// A text broken into the lines of a narrow row: the notes and the readout at twice the size.
#pragma once

#include "overlay/font.h"

struct TextLine {
  char text[largeRowCells + 1];
};

// Breaks text into at most `maxLines` lines of at most `width` characters (1 to largeRowCells), the
// spaces at a break dropped: each line ends after the last ", " or ": " that lets it fit, else at the
// last space that does, and a word longer than a line is cut where the line ends. Where breaking after
// the punctuation would need more lines than there are, the breaks are made at spaces alone. What
// still does not fit ends the last line with "...". Returns the number of lines, 0 for an empty text.
int breakIntoLines(const char* text, int width, TextLine* lines, int maxLines);
