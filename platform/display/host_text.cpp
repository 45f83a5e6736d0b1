/*
 * The Macintosh character set's upper half in Unicode, and the Windows
 * Latin 1 set's 0x80-0x9F range; the rest of Latin 1 is Unicode itself.
 */
#include "display/host_text.h"

namespace win::display {
namespace {

// The upper half of the Macintosh set, indexed by the character code minus 0x80: macRomanToUtf8
// reads it directly, while macRomanCode searches it linearly for the reverse direction.
constexpr uint16_t kMacUpper[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// Windows Latin 1 at 0x80-0x9F; 0 where the set has no character.
constexpr uint16_t kAnsiControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes. Callers here pass only single bytes and entries of the two
// tables, all below 0x10000, so no four-byte form is needed. For example, 0x20AC becomes 0xE2,
// 0x82, 0xAC.
void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool nextUtf8(const char* text, size_t length, size_t& at, uint32_t& codePoint) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  // The lead byte gives the number of continuation bytes that follow: 0 for ASCII, 1 for 110xxxxx,
  // 2 for 1110xxxx and 3 for 11110xxx. A stray continuation byte, or a lead byte of 11111xxx,
  // gives -1 and is rejected.
  int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
  // The sequence's last byte, at + extra, must lie inside the text. For example, with length 3, at
  // 1 and extra 2, index 3 would be needed, so the sequence is malformed. The extra == 0 case only
  // fails if the caller passes at past the end.
  if (extra < 0 || at + static_cast<size_t>(extra) >= length + (extra == 0 ? 1 : 0)) {
    ++at;
    return false;
  }
  // Keeps only the payload bits of the lead byte: 0x1F for a two-byte form, 0x0F for three bytes
  // and 0x07 for four.
  uint32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t b = byte(at + static_cast<size_t>(i));
    // Every byte after the lead must be 10xxxxxx. Only one byte is skipped, so the next call
    // resynchronises at the byte after the bad lead.
    if ((b & 0xC0) != 0x80) {
      ++at;
      return false;
    }
    c = (c << 6) | (b & 0x3F);
  }
  static constexpr uint32_t kSmallest[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), values beyond
  // 0x10FFFF and UTF-16 surrogate values.
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return false;
  }
  at += static_cast<size_t>(extra) + 1;
  codePoint = c;
  return true;
}

bool macRomanCode(uint32_t codePoint, uint8_t& out) {
  if (codePoint < 0x80) {
    out = static_cast<uint8_t>(codePoint);
    return true;
  }
  // Linear search of 128 entries; the first match gives the code.
  for (int i = 0; i < 128; ++i)
    if (kMacUpper[i] == codePoint) {
      out = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  return false;
}

bool ansiCode(uint32_t codePoint, uint8_t& out) {
  // ASCII and 0xA0-0xFF map to themselves. Other characters are found only through the table,
  // whose zero entries never match, because code point 0 takes this first branch.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    out = static_cast<uint8_t>(codePoint);
    return true;
  }
  for (int i = 0; i < 32; ++i)
    if (kAnsiControlRange[i] == codePoint) {
      out = static_cast<uint8_t>(0x80 + i);
      return true;
    }
  return false;
}

// The Macintosh code is computed only as a test and then discarded. The ANSI lookup runs only when
// that test passes, so out is left untouched for characters missing from either set.
bool typedCharacterCode(uint32_t codePoint, uint8_t& out) {
  uint8_t mac = 0;
  return macRomanCode(codePoint, mac) && ansiCode(codePoint, out);
}

std::string ansiToUtf8(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    // CR and CR LF each become a single LF, and a lone LF passes through unchanged. For example,
    // "a\r\nb" becomes "a\nb".
    if (c == '\r') {
      out += '\n';
      if (i + 1 < length && text[i + 1] == '\n') ++i;
    } else if (c >= 0x80 && c < 0xA0) {
      if (kAnsiControlRange[c - 0x80] != 0) appendUtf8(out, kAnsiControlRange[c - 0x80]);
    } else {
      appendUtf8(out, c);
    }
  }
  return out;
}

std::string utf8ToAnsi(const char* text, size_t length) {
  std::string out;
  // Extra room for LF growing into CR LF.
  out.reserve(length + length / 16);
  size_t at = 0;
  while (at < length) {
    uint32_t c = 0;
    // A malformed byte has already been stepped over by nextUtf8 and is dropped.
    if (!nextUtf8(text, length, at, c)) continue;
    // The CR of a CR LF pair is dropped, so the LF alone emits one CR LF. A lone CR passes through
    // ansiCode as 0x0D.
    if (c == '\r' && at < length && text[at] == '\n') continue;
    uint8_t code = 0;
    if (c == '\n') out += "\r\n";
    else if (ansiCode(c, code)) out += static_cast<char>(code);
  }
  return out;
}

std::string macRomanToUtf8(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    // Only CR is translated; an LF byte in Macintosh text stays an LF.
    if (c == '\r') out += '\n';
    else appendUtf8(out, c < 0x80 ? c : kMacUpper[c - 0x80]);
  }
  return out;
}

std::string utf8ToMacRoman(const char* text, size_t length) {
  std::string out;
  out.reserve(length);
  size_t at = 0;
  while (at < length) {
    uint32_t c = 0;
    if (!nextUtf8(text, length, at, c)) continue;
    if (c == '\r' && at < length && text[at] == '\n') continue;  // CR LF ends one line
    uint8_t mac = 0;
    // LF becomes CR; a lone CR is itself below 0x80 and is copied as 0x0D by macRomanCode.
    if (c == '\n') out += '\r';
    else if (macRomanCode(c, mac)) out += static_cast<char>(mac);
  }
  return out;
}

}  // namespace win::display
