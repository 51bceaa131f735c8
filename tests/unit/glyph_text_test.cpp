// Text folded into the font's glyphs: what each kind of UTF-8 becomes, and a long path's end kept.
#include <gtest/gtest.h>

#include <string>

#include "overlay/glyph_text.h"

namespace {

// Bytes that form no valid sequence cost one ? each, so the surrogate's three bytes give three,
// while a valid code point the font lacks gives one ? whatever its length. A bad lead byte must
// not swallow what follows: after the stray \xE1 the z is kept.
TEST(GlyphText, EachCodePointBecomesWhatTheFontCanDraw) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string glyphs;
  };
  // The Polish literal is split before its d because a hex escape takes every hex digit after it,
  // and \xB3d would not fit a char.
  const Case cases[] = {
      {"printable ASCII as it is", " ~/Pictures (2)!", " ~/Pictures (2)!"},
      {"the Slovak pictures folder", "Obr\xC3\xA1zky", "Obrazky"},
      {"Slovak letters", "\xC3\xA1\xC3\xA4\xC4\x8D\xC4\x8F\xC3\xA9\xC3\xAD\xC4\xBA\xC4\xBE\xC5\x88\xC3\xB3\xC3\xB4\xC5\x95\xC5\x99"
                         "\xC5\xA1\xC5\xA5\xC3\xBA\xC3\xBD\xC5\xBE",
       "aacdeillnoorrstuyz"},
      {"capitals with diacritics", "\xC3\x81\xC4\x8C\xC4\xBD\xC3\x94\xC5\x98\xC5\xA0\xC5\xBD", "ACLORSZ"},
      {"the ends of the two tables", "\xC3\x80\xC3\xBF\xC4\x80\xC5\xBF", "AyAs"},
      {"letters spelt with two", "\xC3\x9F\xC3\x86\xC3\xA6\xC5\x92\xC5\x93\xC3\x9E\xC4\xB3", "ssAEaeOEoeThij"},
      {"Polish, Hungarian, Romanian", "\xC5\x81\xC3\xB3" "d\xC5\xBA \xC5\x91\xC5\xB1 \xC8\x98\xC8\x9B", "Lodz ou St"},
      {"signs of Latin-1 are no letters", "\xC3\x97\xC3\xB7\xC2\xA9\xC2\xA0", "????"},
      {"one ? per code point of two, three and four bytes", "\xD0\x96\xE2\x82\xAC\xF0\x9F\x96\xBC", "???"},
      {"control characters and DEL", "a\tb\nc\x7F", "a?b?c?"},
      {"each stray byte", "Obr\xE1zky \x80\xBF", "Obr?zky ??"},
      {"a sequence cut short at the end", "ab\xC4", "ab?"},
      {"an overlong slash", "\xC0\xAF", "??"},
      {"a surrogate", "\xED\xA0\x80", "???"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(glyphText(c.utf8), c.glyphs) << c.name;
}

TEST(GlyphText, ALongTextKeepsItsEndCountedInGlyphs) {
  const std::string path = "/home/u\xC5\xBE\xC3\xADvate\xC4\xBE/Obr\xC3\xA1zky";  // 22 glyphs, 26 bytes
  // 25 is below the 26 bytes but above the 22 glyphs, so a limit counted in bytes would wrongly
  // shorten this path.
  EXPECT_EQ(glyphTextEnd(path, 25), "/home/uzivatel/Obrazky");
  EXPECT_EQ(glyphTextEnd(path, 22), "/home/uzivatel/Obrazky");
  // The dots count towards the limit: 3 of them plus the last 18 glyphs make 21.
  EXPECT_EQ(glyphTextEnd(path, 21), "...e/uzivatel/Obrazky");
  EXPECT_EQ(glyphTextEnd(path, 10), "...Obrazky");
  // With no room for the dots, the last glyphs stand alone.
  EXPECT_EQ(glyphTextEnd(path, 2), "ky");
  EXPECT_EQ(glyphTextEnd(path, 0), "");
}

}  // namespace
