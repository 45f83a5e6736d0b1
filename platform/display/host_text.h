/*
 * Text between the application and the host: the Macintosh character set
 * on one side, UTF-8 with line feeds on the other. Characters one side
 * cannot show are dropped, never guessed.
 */
#ifndef TBXWIN_DISPLAY_HOST_TEXT_H
#define TBXWIN_DISPLAY_HOST_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace win::display {

// Macintosh text (carriage returns end lines) as UTF-8 with line feeds.
std::string macRomanToUtf8(const char* text, size_t length);
// UTF-8 (line feeds or CR LF) as Macintosh text with carriage returns;
// characters outside the set and malformed sequences are dropped.
std::string utf8ToMacRoman(const char* text, size_t length);

// Windows text (ANSI, Latin 1, CR LF line ends), as the stand-in's clipboard
// holds it, and UTF-8 with line feeds; the same rules.
std::string ansiToUtf8(const char* text, size_t length);
std::string utf8ToAnsi(const char* text, size_t length);

// The Macintosh code of a Unicode character; false when it has none.
bool macRomanCode(uint32_t codePoint, uint8_t& out);
// The Windows Latin 1 code of a Unicode character; false when it has none.
bool ansiCode(uint32_t codePoint, uint8_t& out);
// The ANSI (Windows Latin 1) code of a typed character that also exists in
// the Macintosh set, as a WM_CHAR carries it; false otherwise.
bool typedCharacterCode(uint32_t codePoint, uint8_t& out);

// Reads one UTF-8 character at `at`, moving past it; false (and one byte
// skipped) for a malformed sequence.
bool nextUtf8(const char* text, size_t length, size_t& at, uint32_t& codePoint);

}  // namespace win::display

#endif
