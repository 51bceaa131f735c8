// UTF-8 folded into the font's printable ASCII, one code point at a time.
#include "overlay/glyph_text.h"

#include <cstdint>

namespace {

constexpr uint32_t firstFolded = 0xC0;
// U+00C0 to U+017F, one base letter each; '*' marks the few spelt with two letters, '?' the two signs
// among them (multiplication, division).
constexpr char baseLetters[] =
    "AAAAAA*CEEEEIIIIDNOOOOO?OUUUUY**"   // U+00C0
    "aaaaaa*ceeeeiiiidnooooo?ouuuuy*y"   // U+00E0
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // U+0100
    "GgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"   // U+0120
    "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSs"   // U+0140
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";  // U+0160
constexpr uint32_t lastFolded = firstFolded + sizeof baseLetters - 2;

const char* spelt(uint32_t code) {
  switch (code) {
    case 0xC6: return "AE";
    case 0xDE: return "Th";
    case 0xDF: return "ss";
    case 0xE6: return "ae";
    case 0xFE: return "th";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    default: return "?";
  }
}

void appendFolded(std::string& out, uint32_t code) {
  if (code >= 0x20 && code < 0x7F) {
    out += static_cast<char>(code);
  } else if (code >= firstFolded && code <= lastFolded) {
    const char base = baseLetters[code - firstFolded];
    if (base == '*') out += spelt(code);
    else out += base;
  } else if (code >= 0x218 && code <= 0x21B) {  // S and T with the comma below
    out += "SsTt"[code - 0x218];
  } else {
    out += '?';
  }
}

// The code point that starts at `at` and how many bytes it takes; 0 bytes when the bytes there are
// no well-formed UTF-8 (a stray continuation, a cut or overlong sequence, a surrogate, past U+10FFFF).
std::size_t decode(const std::string& s, std::size_t at, uint32_t& code) {
  const auto byte = [&](std::size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(at);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  uint32_t lowest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() - at < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (byte(at + k) & 0x3Fu);
  }
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string glyphText(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    uint32_t code = 0;
    const std::size_t length = decode(utf8, at, code);
    if (length == 0) {
      out += '?';  // one for each byte that is not part of a character
      ++at;
    } else {
      appendFolded(out, code);
      at += length;
    }
  }
  return out;
}

std::string glyphTextEnd(const std::string& utf8, std::size_t room) {
  const std::string glyphs = glyphText(utf8);
  if (glyphs.size() <= room) return glyphs;
  if (room <= 3) return glyphs.substr(glyphs.size() - room);
  return "..." + glyphs.substr(glyphs.size() - (room - 3));
}
