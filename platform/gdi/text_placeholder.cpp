/*
 * Fonts as plain records until the text engine draws glyphs: creation and
 * selection work, text output draws nothing and measures nothing.
 * NOT YET: the FreeType text engine replaces everything in this file.
 */
#include <cstring>
#include <new>

#include "gdi/gdi_objects.h"

using namespace win;
using namespace win::gdi;

extern "C" {

// Copies the record as given and forces the face name's last byte to zero so a later strlen stops
// inside the array; null on a null record or a failed allocation.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return nullptr;
  auto* f = new (std::nothrow) FontObject;
  if (f == nullptr) return nullptr;
  f->logFont = *font;
  f->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return makeHandle<HFONT>(insertObject(f));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                         DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                         DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                         DWORD pitchAndFamily, LPCSTR faceName) {
  // Zeroed so unset fields are 0 and the face name stays terminated, as strncpy copies at most
  // LF_FACESIZE - 1 bytes. The DWORD flags are truncated to BYTE.
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Reports success for any known DC while drawing nothing; the position, text and count are
// ignored.
BOOL WINAPI TextOutA(HDC dc, int, int, LPCSTR, int) { return lookupDc(dc) != nullptr; }

BOOL WINAPI ExtTextOutA(HDC dc, int, int, UINT, const RECT*, LPCSTR, UINT, const INT*) {
  return lookupDc(dc) != nullptr;
}

// Any text measures 0 by 0; FALSE only for an unknown DC or a null size.
BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR, int, LPSIZE size) {
  if (lookupDc(dc) == nullptr || size == nullptr) return FALSE;
  *size = SIZE{0, 0};
  return TRUE;
}

BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPointA(dc, text, count, size);
}

// All metrics come back zero for a known DC.
BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  if (lookupDc(dc) == nullptr || metrics == nullptr) return FALSE;
  *metrics = TEXTMETRICA{};
  return TRUE;
}

// Writes last - first + 1 zeros, so widths must hold that many entries; FALSE when last < first.
BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  if (lookupDc(dc) == nullptr || widths == nullptr || last < first) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = 0;
  return TRUE;
}

BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths) {
  if (lookupDc(dc) == nullptr || widths == nullptr || last < first) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = ABC{0, 0, 0};
  return TRUE;
}

BOOL WINAPI GetCharABCWidthsFloatA(HDC dc, UINT first, UINT last, LPABCFLOAT widths) {
  if (lookupDc(dc) == nullptr || widths == nullptr || last < first) return FALSE;
  for (UINT c = first; c <= last; ++c) widths[c - first] = ABCFLOAT{0, 0, 0};
  return TRUE;
}

int WINAPI GetTextFaceA(HDC dc, int count, LPSTR face) {
  DeviceContext* d = lookupDc(dc);
  auto* f = d ? lookup<FontObject>(d->state.font) : nullptr;
  if (f == nullptr) return 0;
  int length = static_cast<int>(std::strlen(f->logFont.lfFaceName));
  // A null buffer asks for the size needed, counting the terminator; with a buffer, at most count
  // - 1 characters are copied and that count, without the terminator, is returned: a 5-character
  // face with count 4 gives 3 characters and returns 3.
  if (face == nullptr) return length + 1;
  if (count <= 0) return 0;
  int n = length < count - 1 ? length : count - 1;
  std::memcpy(face, f->logFont.lfFaceName, static_cast<size_t>(n));
  face[n] = '\0';
  return n;
}

// Returns 1 without calling the enumeration procedure, as there are no fonts to list.
int WINAPI EnumFontFamiliesA(HDC dc, LPCSTR, FONTENUMPROCA, LPARAM) {
  return lookupDc(dc) != nullptr ? 1 : 0;
}

int WINAPI EnumFontsA(HDC dc, LPCSTR, FONTENUMPROCA, LPARAM) {
  return lookupDc(dc) != nullptr ? 1 : 0;
}

// No font file is loaded, so none are added and none can be removed.
int WINAPI AddFontResourceA(LPCSTR) { return 0; }

BOOL WINAPI RemoveFontResourceA(LPCSTR) { return FALSE; }

}  // extern "C"
