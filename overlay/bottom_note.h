// A short note on the bottom text row for a few seconds (what S saved, or why it could not).
#pragma once

// Shows the text (UTF-8, copied as the font can draw it, cut to the row's width) from now on for a few
// seconds.
void showBottomNote(const char* text);

// Whether a note is on the row this frame; the instruments' readout gives way to it.
bool bottomNoteShowing();

// The note's text as drawn (the last one shown, "" before any).
const char* bottomNoteText();

// Presentation mode: the note at twice the size, broken into the lines it takes (at most three, which
// hold any note), the last on the bottom row.
void setBottomNoteLarge(bool large);

// The highest text row the note covers: the bottom row, or, at twice the size, the top of its lines.
int bottomNoteTopRow();

// Prints the note while it shows; nothing at all when none was ever shown. Texturing must be on.
void drawBottomNote();
