#pragma once
// Single-byte Windows code pages used by RTF files (\ansicpg, \'hh).

#include <QChar>

namespace richtext {

// Unicode of byte `b` in code page `cp` (1250 or 1252; others read as 1252).
char16_t fromCodepage(int cp, unsigned char b);
// Byte of `c` in code page `cp`, or -1 when the page has no such character.
int toCodepage(int cp, char16_t c);

}  // namespace richtext
