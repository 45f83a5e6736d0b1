/*
 * Building a port's GDI font from its text settings, the shared session
 * fonts, and the calls that push the text state into the port's DC
 * (SetTextAttributes, TBX_GetBindTextAttributesHFONT). A port's font is
 * rebuilt only when it is stale; the shared fonts are never deleted here.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "quickdraw/host_window.h"
#include "quickdraw/text_state.h"
#include "session/session.h"
#include "session/subsystems.h"
#include "wingdi_text.h"
#include "font_faces.h"

namespace tbx {
namespace {

// Wraps CreateFontA with a fixed ANSI character set and no italic, underline or strike-out, so
// only height, weight, pitch and family, face and the three precision and quality values vary
// between session fonts.
HFONT namedFont(int height, int weight, BYTE pitchAndFamily, const char* face, BYTE outPrecision = OUT_DEFAULT_PRECIS,
                BYTE clipPrecision = CLIP_DEFAULT_PRECIS, BYTE quality = DEFAULT_QUALITY) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, outPrecision, clipPrecision, quality,
                     pitchAndFamily, face);
}

// Selects the font only long enough to read its metrics and then restores the previous selection,
// so the DC's state is unchanged. The result is the full cell height, which for a font asked for
// at -11 is larger than 11 because it includes internal leading.
int fontHeight(HDC dc, HFONT font) {
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, previous);
  return static_cast<int>(tm.tmHeight);
}

// A null systemFont stands for "no session fonts yet", because sessionFontsCreate sets it first
// and sessionFontsDelete clears it with the rest.
void ensureSessionFonts() {
  if (fontState().systemFont == nullptr) sessionFontsCreate();
}

// A non-null result means the port draws with a session font and needs no font of its own. Ports
// with kPortDialogFont map monaco at 10 to 12 to mono10 and at 9 or less to mono8. A null result
// makes the caller build a font from fillLogFont.
HFONT sharedFontFor(const PortExtension& ext, int16_t txFont, int size) {
  FontState& fs = fontState();
  if (ext.flags & kPortDialogFont) {
    if (txFont == systemFont) return fs.dialogFont;
    if (txFont == monaco && size <= 12) return size > 9 ? fs.mono10 : fs.mono8;
  }
  if (txFont == -2) return fs.systemFont;
  if (txFont == -3) return sessionFlag(kSession3D) ? fs.systemFont : fs.smallDialogFont;
  return nullptr;
}

// The LOGFONTA for the port's settings, and the family's full name.
void fillLogFont(const PortExtension& ext, LOGFONTA& lf, char* fullName) {
  // The port's size 0 becomes 12, and sizeEntryFor and the height below both use that 12.
  GrafPtr port = ext.port;
  int size = port->txSize != 0 ? port->txSize : 12;
  std::memset(&lf, 0, sizeof lf);
  if (fullName != nullptr) std::memset(fullName, 0, 64);
  const FontMapEntry* entry = nullptr;
  const FontFamily* family = familyForNumber(port->txFont, &entry);
  bool exact = false;
  const FontSizeEntry* sizeEntry = family != nullptr ? sizeEntryFor(*family, size, &exact) : nullptr;
  // Only a raster family with an exact stored size reuses that size's height and width. Every
  // other case asks for a character height of -size, for example -12 for size 12.
  if (family != nullptr && family->fontType == RASTER_FONTTYPE && sizeEntry != nullptr && exact) {
    lf.lfHeight = sizeEntry->logFont.lfHeight;
    lf.lfWidth = sizeEntry->logFont.lfWidth;
  } else {
    lf.lfHeight = -size;
  }
  if (sizeEntry != nullptr) {
    lf.lfEscapement = sizeEntry->logFont.lfEscapement;
    lf.lfOrientation = sizeEntry->logFont.lfOrientation;
    lf.lfOutPrecision = sizeEntry->logFont.lfOutPrecision;
    lf.lfClipPrecision = sizeEntry->logFont.lfClipPrecision;
    lf.lfQuality = sizeEntry->logFont.lfQuality;
  }
  uint8_t face = static_cast<uint8_t>(port->txFace);
  lf.lfWeight = (face & bold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (face & italic) ? 1 : 0;
  lf.lfUnderline = (face & underline) ? 1 : 0;
  lf.lfStrikeOut = (face & extend) && systemValue(kSelectorStrikeOutStyle) != 0 ? 1 : 0;
  if (family != nullptr) {
    lf.lfCharSet = family->charSet;
    lf.lfPitchAndFamily = family->pitchAndFamily;
    // lf was zeroed above, so copying at most LF_FACESIZE - 1 bytes leaves the face name
    // terminated. The same holds for the 64-byte fullName, which callers must supply at that size.
    std::memcpy(lf.lfFaceName, family->face, strnlen(family->face, LF_FACESIZE - 1));
    if (fullName != nullptr) std::memcpy(fullName, family->name, strnlen(family->name, 63));
  } else {
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = entry != nullptr ? entry->familyClass : 0;
  }
  if (ext.transform.scaling) {
    lf.lfHeight = scaleLengthV(ext.transform, static_cast<int16_t>(lf.lfHeight));
    lf.lfWidth = scaleLengthH(ext.transform, static_cast<int16_t>(lf.lfWidth));
  }
  if (systemValue(kSelectorScaleFontSizes) != 0) {
    // Sizes in points on a screen that is not 72 dots per inch.
    HDC screen = windowDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    releaseWindowDC(nullptr, screen);
    // The product is computed in long long so that a large height times the dpi cannot overflow.
    // For example, -12 at 96 dpi becomes -12 * 96 / 72 = -16.
    if (dpi > 0) lf.lfHeight = static_cast<LONG>(static_cast<long long>(lf.lfHeight) * dpi / 72);
  }
}

// The mirror DC, when present, gets the same font so that text drawn into both DCs matches.
void selectFont(PortExtension& ext, HFONT font) {
  SelectObject(ext.dc, font);
  if (ext.mirrorDC != nullptr) SelectObject(ext.mirrorDC, font);
}

}  // namespace

// patStretch serves as the port's index into the 256-entry portMetrics and portFontSerial tables.
// Values outside 0..255 fall back to slot 0, which such ports then share.
int portSlot(const PortExtension& ext) {
  int slot = ext.port != nullptr ? ext.port->patStretch : 0;
  return slot >= 0 && slot < 256 ? slot : 0;
}

const TEXTMETRICA& portTextMetrics(const PortExtension& ext) { return fontState().portMetrics[portSlot(ext)]; }

// Deletion paths call this first so that a port never deletes one of the six session fonts it may
// be holding.
bool isSharedFont(HFONT font) {
  if (font == nullptr) return false;
  const FontState& fs = fontState();
  return font == fs.systemFont || font == fs.dialogFont || font == fs.smallDialogFont || font == fs.system10 ||
         font == fs.mono10 || font == fs.mono8;
}

// Returns true at once while the cached font is current. The session fonts are created first
// because sharedFontFor hands them out. If CreateFontIndirectA fails, ext.font and fontStale are
// left unchanged, so the next call retries.
bool ensurePortFont(PortExtension& ext) {
  if (ext.dc == nullptr || ext.port == nullptr) return false;
  if (!ext.fontStale && ext.font != nullptr) return true;
  ensureSessionFonts();
  GrafPtr port = ext.port;
  int size = port->txSize != 0 ? port->txSize : 12;
  HFONT font = sharedFontFor(ext, port->txFont, size);
  if (font == nullptr) {
    LOGFONTA lf;
    fillLogFont(ext, lf, nullptr);
    font = CreateFontIndirectA(&lf);
    if (font == nullptr) return false;
  }
  // The new font is selected before the old one is deleted, because GDI must not delete a font
  // that is still selected into a DC.
  selectFont(ext, font);
  if (ext.font != nullptr && ext.font != font && !isSharedFont(ext.font)) DeleteObject(ext.font);
  ext.font = font;
  FontState& fs = fontState();
  // Each rebuild stores a new value from a session-wide counter in the port's slot, so a slot's
  // serial differs after every rebuild.
  fs.portFontSerial[portSlot(ext)] = ++fs.lastFontSerial;
  TEXTMETRICA& tm = fs.portMetrics[portSlot(ext)];
  // Zeroed metrics on failure also clear the TrueType flag below, so the flag cannot describe an
  // earlier font.
  if (!GetTextMetricsA(ext.dc, &tm)) std::memset(&tm, 0, sizeof tm);
  if (tm.tmPitchAndFamily & TMPF_TRUETYPE) {
    ext.flags |= kPortTrueTypeFont;
  } else {
    ext.flags &= static_cast<uint16_t>(~kPortTrueTypeFont);
  }
  ext.fontStale = false;
  return true;
}

// The DC modes and colours are pushed before the font. The result reports only whether the font
// could be made current.
bool pushTextState(PortExtension& ext) {
  if (ext.dc == nullptr) return false;
  pushBkMode(ext, ext.textBkMode);
  pushRop2(ext, ext.penRop2);
  pushTextColour(ext, ext.foreColour);
  pushBkColour(ext, ext.backColour);
  return ensurePortFont(ext);
}

void releasePortFont(PortExtension& ext, HDC dc) {
  // The stock font is selected first so that ext.font is no longer selected when it is deleted.
  // Marking the font stale makes the next ensurePortFont rebuild it.
  if (dc != nullptr) SelectObject(dc, GetStockObject(SYSTEM_FONT));
  if (ext.font != nullptr && !isSharedFont(ext.font)) DeleteObject(ext.font);
  ext.font = nullptr;
  ext.fontStale = true;
}

// ---- Session fonts ----------------------------------------------------------------

void sessionFontsCreate() {
  FontState& fs = fontState();
  // Running this again does nothing until sessionFontsDelete has nulled systemFont.
  if (fs.systemFont != nullptr) return;
  const TBX_SessionBlock& block = sessionBlock();
  HDC dc = windowDC(block.hwndMain);

  std::string path = block.startDirectory != nullptr ? block.startDirectory : "";
  // A separator is added only when the start directory lacks one, so both "C:\app" and "C:\app\"
  // give "C:\app\TBXFONT.FON".
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  path += "TBXFONT.FON";
  std::memcpy(fs.fontFilePath, path.c_str(), std::min(path.size(), sizeof fs.fontFilePath - 1));
  // Recorded so that sessionFontsDelete removes the font file only if this call added it.
  fs.fontFileAdded = AddFontResourceA(fs.fontFilePath) > 0;

  // The base font, as Windows NT 4 and later draw dialogs.
  fs.systemFont = namedFont(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, kFaceMsSansSerif, OUT_STRING_PRECIS,
                            CLIP_STROKE_PRECIS, DRAFT_QUALITY);
  int baseHeight = fontHeight(dc, fs.systemFont);
  // The positive height asks for a cell height matching the base font's, capped at 16. A base cell
  // of 13 gives a dialogFont of 13.
  fs.dialogFont = namedFont(baseHeight < 16 ? baseHeight : 16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, kFaceSessionSystem);
  fs.smallDialogFont = namedFont(-8, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, kFaceMsSansSerif);
  fs.system10 = namedFont(-10, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, kFaceSessionSystem);
  fs.mono10 = namedFont(-10, FW_NORMAL, FIXED_PITCH | FF_MODERN, kFaceSessionMono);
  fs.mono8 = namedFont(-8, FW_NORMAL, FIXED_PITCH | FF_MODERN, kFaceSessionMono);
  releaseWindowDC(block.hwndMain, dc);
}

void sessionFontsDelete() {
  FontState& fs = fontState();
  // Every pointer is nulled, even ones already null, so ensureSessionFonts will create the whole
  // set again.
  for (HFONT* font : {&fs.systemFont, &fs.dialogFont, &fs.smallDialogFont, &fs.system10, &fs.mono10, &fs.mono8}) {
    if (*font != nullptr) DeleteObject(*font);
    *font = nullptr;
  }
  if (fs.fontFileAdded) RemoveFontResourceA(fs.fontFilePath);
  fs.fontFileAdded = false;
}

}  // namespace tbx

using namespace tbx;

extern "C" {

// logFontPlus must point to a LOGFONTA followed by 64 bytes for the family's full name. When a
// session font applies, the LOGFONTA is overwritten with that font's own description and its
// handle is returned. Otherwise the function returns null and leaves the port's computed LOGFONTA
// in place, while the full name stays as fillLogFont wrote it.
TBXAPI HFONT TBX_GetBindTextAttributesHFONT(LOGFONTA* logFontPlus) {
  PortExtension* ext = currentExtension();
  if (ext == nullptr || logFontPlus == nullptr) return nullptr;
  char* fullName = reinterpret_cast<char*>(logFontPlus + 1);
  fillLogFont(*ext, *logFontPlus, fullName);
  ensureSessionFonts();
  GrafPtr port = ext->port;
  HFONT shared = sharedFontFor(*ext, port->txFont, port->txSize != 0 ? port->txSize : 12);
  if (shared != nullptr) GetObjectA(shared, sizeof(LOGFONTA), logFontPlus);
  return shared;
}

// Does nothing when there is no current port extension.
TBXAPI void SetTextAttributes(short on) {
  if (PortExtension* ext = currentExtension()) pushTextState(*ext);
}

}  // extern "C"
