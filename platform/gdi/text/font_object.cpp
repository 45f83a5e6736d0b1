/*
 * CreateFontA and CreateFontIndirectA, and the realization kept with each
 * font object. A font object keeps the LOGFONTA as given; realizing it is
 * left to the first call that needs metrics or glyphs, so creating and
 * deleting unused fonts costs nothing.
 */
#include "gdi/text/font_object.h"

#include <cstring>
#include <new>

#include "gdi/gdi_objects.h"

namespace win::gdi {

FontObject::~FontObject() {
  if (engineData != nullptr) static_cast<text::RealizedFont*>(engineData)->release();
}

}  // namespace win::gdi

namespace win::text {

RealizedFont* realizedFontFor(HGDIOBJ handle) {
  auto* font = lookup<gdi::FontObject>(handle);
  if (font == nullptr) font = lookup<gdi::FontObject>(gdi::stockObject(SYSTEM_FONT));
  if (font == nullptr) return nullptr;
  if (font->engineData == nullptr) font->engineData = RealizedFont::acquire(font->logFont);
  return static_cast<RealizedFont*>(font->engineData);
}

}  // namespace win::text

extern "C" HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont) {
  if (logFont == nullptr) return nullptr;
  auto* font = new (std::nothrow) win::gdi::FontObject;
  if (font == nullptr) return nullptr;
  font->logFont = *logFont;
  // The face name need not be terminated within its 32 bytes; GDI reads 31.
  font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
  return win::makeHandle<HFONT>(win::insertObject(font));
}

extern "C" HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight,
                                    DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                                    DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                                    DWORD pitchAndFamily, LPCSTR faceName) {
  LOGFONTA logFont = {};
  logFont.lfHeight = height;
  logFont.lfWidth = width;
  logFont.lfEscapement = escapement;
  logFont.lfOrientation = orientation;
  logFont.lfWeight = weight;
  logFont.lfItalic = static_cast<BYTE>(italic);
  logFont.lfUnderline = static_cast<BYTE>(underline);
  logFont.lfStrikeOut = static_cast<BYTE>(strikeOut);
  logFont.lfCharSet = static_cast<BYTE>(charSet);
  logFont.lfOutPrecision = static_cast<BYTE>(outPrecision);
  logFont.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  logFont.lfQuality = static_cast<BYTE>(quality);
  logFont.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  if (faceName != nullptr) std::memcpy(logFont.lfFaceName, faceName, strnlen(faceName, LF_FACESIZE - 1));
  return CreateFontIndirectA(&logFont);
}
