#pragma once
// The Windows-1250 code page (Central European), which the stored texts of the
// program's older files use: the language file, the one-byte texts of drawings
// and RTF files.

namespace platform {

// Unicode of byte `b`; bytes below 0x80 are ASCII; 0 for the five bytes the
// code page leaves unassigned (0x81, 0x83, 0x88, 0x90, 0x98).
char16_t cp1250ToUnicode(unsigned char b);
// The byte of `c`, or -1 when the code page has no such character.
int unicodeToCp1250(char16_t c);

}  // namespace platform
