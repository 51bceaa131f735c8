// What the bitmap font can draw of a UTF-8 text: its glyphs are printable ASCII alone.
#pragma once

#include <cstddef>
#include <string>

// Printable ASCII as it is; a Latin letter with a diacritic (Latin-1 Supplement, Latin Extended-A and
// the comma-below letters of Romanian) as its base letter, ligatures and the sharp s spelt out
// ("ae", "ss"); every other code point, a control character or a byte that is not UTF-8 as one "?".
std::string glyphText(const std::string& utf8);

// The glyph text in at most `room` characters: whole when it fits, else "..." and its end (a path's
// end is where its own name is).
std::string glyphTextEnd(const std::string& utf8, std::size_t room);
