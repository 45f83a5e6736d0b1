/*
 * The measuring calls: metrics of the selected font, text extents (with the
 * DC's justification), character widths and ABC widths.
 */
#include <cstring>

#include "gdi/text/dc_bridge.h"
#include "gdi/text/font_object.h"
#include "wingdi_text.h"
#include "scratch_buffer.h"

namespace win::text {
namespace {

// Fails only when the DC is not valid; a DC whose selected object is not a font measures with the
// stock system font, and the realization stays owned by the font object, so no release follows.
RealizedFont* fontOf(HDC dc, int* breakExtra = nullptr, int* breakCount = nullptr) {
  HGDIOBJ font = nullptr;
  int extra = 0;
  int count = 0;
  if (!dcSelectedFont(dc, &font, &extra, &count)) return nullptr;
  if (breakExtra != nullptr) *breakExtra = extra;
  if (breakCount != nullptr) *breakCount = count;
  return realizedFontFor(font);
}

// Character ranges are 8-bit; GDI refuses ranges running backwards.
bool validRange(UINT first, UINT last) { return first <= last && last <= 0xFF; }

// A count of 0 with null text is accepted and measured as an empty run.
BOOL extent(HDC dc, LPCSTR text, int count, LPSIZE size) {
  if (size == nullptr || count < 0 || (text == nullptr && count > 0)) return FALSE;
  int breakExtra = 0;
  int breakCount = 0;
  RealizedFont* font = fontOf(dc, &breakExtra, &breakCount);
  if (font == nullptr) return FALSE;
  // Up to 256 advances use inline storage; a null buffer means a larger count could not be
  // allocated.
  tbx::ScratchBuffer<int, 256> scratch(static_cast<size_t>(count));
  int* advances = scratch.data();
  if (advances == nullptr) return FALSE;
  TextRun run;
  run.text = reinterpret_cast<const uint8_t*>(text);
  run.count = count;
  run.breakExtra = breakExtra;
  run.breakCount = breakCount;
  // The width is the laid-out run, so it includes the DC's justification extra spread over its
  // break characters.
  size->cx = layoutRun(*font, run, advances);
  // The height is always the cell height, whatever the text.
  size->cy = font->metrics().tmHeight;
  return TRUE;
}

}  // namespace
}  // namespace win::text

using namespace win::text;

// The metrics are copied out; nothing stays tied to the realization.
extern "C" BOOL WINAPI GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics) {
  RealizedFont* font = fontOf(dc);
  if (font == nullptr || metrics == nullptr) return FALSE;
  *metrics = font->metrics();
  return TRUE;
}

extern "C" int WINAPI GetTextFaceA(HDC dc, int count, LPSTR faceName) {
  RealizedFont* font = fontOf(dc);
  if (font == nullptr) return 0;
  const std::string& name = font->faceName();
  // A null buffer asks for the size needed, including the terminator.
  if (faceName == nullptr) return static_cast<int>(name.size() + 1);
  if (count <= 0) return 0;
  // At most count - 1 characters are copied; "Sans" with count 3 gives "Sa" and returns 2, which
  // excludes the terminator.
  size_t copied = name.size() < static_cast<size_t>(count - 1) ? name.size() : static_cast<size_t>(count - 1);
  std::memcpy(faceName, name.data(), copied);
  faceName[copied] = '\0';
  return static_cast<int>(copied);
}

extern "C" BOOL WINAPI GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return extent(dc, text, count, size);
}

extern "C" BOOL WINAPI GetTextExtentPointA(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return extent(dc, text, count, size);
}

// The caller must supply last - first + 1 entries; 'A' to 'Z' fills 26.
extern "C" BOOL WINAPI GetCharWidthA(HDC dc, UINT first, UINT last, INT* widths) {
  RealizedFont* font = fontOf(dc);
  if (font == nullptr || widths == nullptr || !validRange(first, last)) return FALSE;
  for (UINT code = first; code <= last; ++code) widths[code - first] = font->advance(static_cast<uint8_t>(code));
  return TRUE;
}

// The same cached advances serve both calls.
extern "C" BOOL WINAPI GetCharWidth32A(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidthA(dc, first, last, widths);
}

extern "C" BOOL WINAPI GetCharABCWidthsA(HDC dc, UINT first, UINT last, LPABC widths) {
  RealizedFont* font = fontOf(dc);
  // ABC widths exist for TrueType fonts only, as on Windows.
  if (font == nullptr || widths == nullptr || !validRange(first, last) ||
      (font->metrics().tmPitchAndFamily & TMPF_TRUETYPE) == 0) {
    // The TrueType bit is set in the metrics only when the catalog reports a TrueType face.
    return FALSE;
  }
  for (UINT code = first; code <= last; ++code) widths[code - first] = font->abcWidths(static_cast<uint8_t>(code));
  return TRUE;
}

extern "C" BOOL WINAPI GetCharABCWidthsFloatA(HDC dc, UINT first, UINT last, LPABCFLOAT widths) {
  RealizedFont* font = fontOf(dc);
  // Unlike the integer call, this one accepts raster fonts, giving their whole-pixel widths.
  if (font == nullptr || widths == nullptr || !validRange(first, last)) return FALSE;
  for (UINT code = first; code <= last; ++code) {
    widths[code - first] = font->abcFloatWidths(static_cast<uint8_t>(code));
  }
  return TRUE;
}
