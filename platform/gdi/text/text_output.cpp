/*
 * TextOutA, ExtTextOutA and SetTextJustification: position the run by the
 * DC's text alignment (and current position under TA_UPDATECP), then hand
 * it to the renderer with the DC's colours, background mode, ROP2 and clip.
 */

#include "gdi/text/dc_bridge.h"
#include "gdi/text/font_object.h"
#include "wingdi_text.h"
#include "scratch_buffer.h"

namespace win::text {
namespace {

// The run is laid out first because alignment needs its total width before the start point can be
// chosen.
BOOL output(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, int count, const INT* dx) {
  if (count < 0 || (text == nullptr && count > 0)) return FALSE;
  DcTextState state;
  // State is read once per call, so colours, alignment, origin and justification are those in
  // effect on entry.
  if (!dcTextState(dc, &state)) return FALSE;
  RealizedFont* font = realizedFontFor(state.font);
  if (font == nullptr) return FALSE;

  TextRun run;
  run.text = reinterpret_cast<const uint8_t*>(text);
  run.count = count;
  run.dx = dx;
  run.breakExtra = state.breakExtra;
  run.breakCount = state.breakCount;
  // Lines of text fit the stack; longer runs take the heap.
  tbx::ScratchBuffer<int, 256> scratch(static_cast<size_t>(count));
  int* advances = scratch.data();
  if (advances == nullptr) return FALSE;
  int width = layoutRun(*font, run, advances);

  // Under TA_UPDATECP the given x and y are ignored and the DC's current position is used.
  bool updateCp = (state.textAlign & TA_UPDATECP) != 0;
  if (updateCp) {
    x = state.currentPosition.x;
    y = state.currentPosition.y;
  }
  int left = x;
  // TA_CENTER covers both horizontal bits, so masking with it yields TA_LEFT, TA_RIGHT or
  // TA_CENTER; for example, width 40 at x 100 centred starts at 80.
  switch (state.textAlign & TA_CENTER) {
    case TA_RIGHT: left = x - width; break;
    case TA_CENTER: left = x - width / 2; break;
    default: break;
  }
  const TEXTMETRICA& tm = font->metrics();
  int baseline = y;
  // The default case is TA_TOP, which puts the baseline one ascent below y; y 10 with ascent 11
  // draws on the baseline at 21.
  switch (state.textAlign & TA_BASELINE) {
    case TA_BASELINE: break;
    case TA_BOTTOM: baseline = y - tm.tmDescent; break;
    default: baseline = y + tm.tmAscent; break;
  }
  if (updateCp) {
    POINT next = state.currentPosition;
    // Left alignment moves the position past the text and right alignment back before it, while
    // centred text leaves x as it was.
    if ((state.textAlign & TA_CENTER) == TA_LEFT) next.x = x + width;
    if ((state.textAlign & TA_CENTER) == TA_RIGHT) next.x = x - width;
    dcSetCurrentPosition(dc, next);
  }
  // The current position is updated even when nothing can be drawn, and that case still succeeds.
  if (!state.drawable) return TRUE;

  RECT deviceRect = {};
  // The rectangle is given in logical coordinates and moved by the DC origin, like the start point
  // below.
  if (rect != nullptr) {
    deviceRect = {rect->left + state.originX, rect->top + state.originY, rect->right + state.originX,
                  rect->bottom + state.originY};
  }
  TextPaint paint;
  paint.rop2 = state.rop2;
  paint.textPixel = state.textPixel;
  paint.backPixel = state.backPixel;
  paint.opaque = state.backgroundMode == OPAQUE;
  TextDecoration decoration;
  decoration.underline = tm.tmUnderlined != 0;
  decoration.strikeOut = tm.tmStruckOut != 0;
  // ETO_OPAQUE and ETO_CLIPPED act only together with a rectangle; without one both are ignored.
  const RECT* opaqueRect = rect != nullptr && (options & ETO_OPAQUE) ? &deviceRect : nullptr;
  const RECT* clipRect = rect != nullptr && (options & ETO_CLIPPED) ? &deviceRect : nullptr;
  drawRun(*font, state.target, paint, left + state.originX, baseline + state.originY, run, advances,
          decoration, opaqueRect, clipRect);
  return TRUE;
}

}  // namespace
}  // namespace win::text

// Plain text output has no rectangle, options or spacing array.
extern "C" BOOL WINAPI TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  return win::text::output(dc, x, y, 0, nullptr, text, count, nullptr);
}

extern "C" BOOL WINAPI ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                                   UINT count, const INT* dx) {
  // Counts that do not fit an int are refused rather than wrapped.
  if (count > 0x7FFFFFFFu) return FALSE;
  // Larger counts were refused above, so the cast keeps the value.
  return win::text::output(dc, x, y, options, rect, text, static_cast<int>(count), dx);
}

extern "C" BOOL WINAPI SetTextJustification(HDC dc, int breakExtra, int breakCount) {
  if (breakCount < 0) return FALSE;
  // A count of 0 clears justification, and the extra is stored as 0.
  return win::text::dcSetJustification(dc, breakCount == 0 ? 0 : breakExtra, breakCount) ? TRUE : FALSE;
}
