/*
 * The port's text settings (TextFont, TextFace, TextSize, TextMode,
 * SpaceExtra) and drawing text: StdText and DrawChar, DrawString, DrawTex.
 * srcOr text is drawn straight into the DC, srcCopy text over its erased
 * box, and every other mode through a glyph mask combined with the
 * destination by a ternary raster operation, as an offscreen would.
 */
#include <cstring>
#include <vector>

#include "QuickdrawText.h"
#include "pictures/recorder.h"
#include "quickdraw/text_state.h"
#include "session/session.h"
#include "wingdi_text.h"
#include "scratch_buffer.h"

namespace tbx {
namespace {

// Ternary operations with the glyph mask as source (white where glyphs
// are).
constexpr DWORD kPatternUnderMask = 0x00E20746;    // DSPDxax: S ? P : D
constexpr DWORD kPatternOutsideMask = 0x00B8074A;  // PSDPxax: S ? D : P
constexpr DWORD kMaskInverts = 0x00660046;
constexpr DWORD kMaskInvertsOutside = 0x00990066;

int reducedMode(int mode) { return mode >= 40 && mode <= 63 ? mode - 8 : mode; }

void blitMask(PortExtension& ext, HDC mask, const Rect& box, DWORD rop, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  HGDIOBJ previous = SelectObject(ext.dc, brush);
  BitBlt(ext.dc, box.left, box.top, box.right - box.left, box.bottom - box.top, mask, 0, 0, rop);
  SelectObject(ext.dc, previous);
  DeleteObject(brush);
}

// Glyph pixels take `colour`; the rest keeps the destination.
void paintGlyphs(PortExtension& ext, HDC mask, const Rect& box, COLORREF colour) {
  blitMask(ext, mask, box, kPatternUnderMask, colour);
}

// Pixels around the glyphs take `colour`; the glyphs keep the destination.
void paintAround(PortExtension& ext, HDC mask, const Rect& box, COLORREF colour) {
  blitMask(ext, mask, box, kPatternOutsideMask, colour);
}

// Draws converted text at the device point through a glyph mask, combining
// it with the destination as transfer mode `mode` (0-15) does.
void drawThroughMask(PortExtension& ext, int mode, int h, int v, const uint8_t* text, int count, int width,
                     const INT* advances) {
  const TEXTMETRICA& tm = portTextMetrics(ext);
  // The text box of srcCopy: one pixel either side of the advance, ascent
  // to descent. Inverse modes paint all of it, so a wider box would wipe
  // the text drawn before.
  Rect box = {static_cast<short>(v - tm.tmAscent), static_cast<short>(h - 1), static_cast<short>(v + tm.tmDescent),
              static_cast<short>(h + width + 1)};
  int boxWidth = box.right - box.left;
  int boxHeight = box.bottom - box.top;
  if (boxWidth <= 0 || boxHeight <= 0) return;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = boxWidth;
  info.bmiHeader.biHeight = -boxHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC mask = CreateCompatibleDC(ext.dc);
  HBITMAP bitmap = CreateDIBSection(mask, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (mask == nullptr || bitmap == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    if (mask != nullptr) DeleteDC(mask);
    return;
  }
  HGDIOBJ oldBitmap = SelectObject(mask, bitmap);
  HGDIOBJ oldFont = SelectObject(mask, ext.font);
  PatBlt(mask, 0, 0, boxWidth, boxHeight, BLACKNESS);
  SetTextColor(mask, RGB(255, 255, 255));
  SetBkMode(mask, TRANSPARENT);
  SetTextAlign(mask, TA_BASELINE);
  int spaces = 0;
  int32_t extra = spaceExtraPixels(ext, text, count, &spaces);
  if (extra != 0) SetTextJustification(mask, extra, spaces);
  if (advances != nullptr) {
    ExtTextOutA(mask, h - box.left, v - box.top, 0, nullptr, reinterpret_cast<const char*>(text),
                static_cast<UINT>(count), advances);
  } else {
    TextOutA(mask, h - box.left, v - box.top, reinterpret_cast<const char*>(text), count);
  }

  COLORREF fore = ext.foreColour;
  COLORREF back = ext.backColour;
  switch (mode & 7) {
    case srcCopy:
      paintAround(ext, mask, box, back);
      paintGlyphs(ext, mask, box, fore);
      break;
    case srcOr:
      paintGlyphs(ext, mask, box, fore);
      break;
    case srcXor:
      blitMask(ext, mask, box, kMaskInverts, fore);
      break;
    case srcBic:
      paintGlyphs(ext, mask, box, back);
      break;
    case notSrcCopy:
      paintAround(ext, mask, box, fore);
      paintGlyphs(ext, mask, box, back);
      break;
    case notSrcOr:
      paintAround(ext, mask, box, fore);
      break;
    case notSrcXor:
      blitMask(ext, mask, box, kMaskInvertsOutside, fore);
      break;
    case notSrcBic:
      paintAround(ext, mask, box, back);
      break;
  }
  SelectObject(mask, oldFont);
  SelectObject(mask, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mask);
}

// The command-key symbol (0x12), 7 pixels square, drawn in the foreground.
constexpr uint8_t kCommandKey[7] = {0x44, 0xAA, 0x7C, 0x28, 0x7C, 0xAA, 0x44};

int drawCommandKey(PortExtension& ext, int h, int v) {
  int width = commandKeyWidth(ext);
  int top = v - 7;
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 7 && column + 1 < width; ++column) {
      if (kCommandKey[row] & (0x80 >> column)) SetPixelV(ext.dc, h + 1 + column, top + row, ext.foreColour);
    }
  }
  return width;
}

// Moves the port's pen and the device pen past the text together, so that
// a line drawn next starts where the text ended.
void advancePen(PortExtension& ext, int deviceH, int deviceV, int width) {
  GrafPtr port = ext.port;
  DrawingTransform& t = ext.transform;
  int16_t h = static_cast<int16_t>(deviceH + width);
  int16_t v = static_cast<int16_t>(deviceV);
  t.devPenH = h;
  t.devPenV = v;
  if (!t.active) {
    port->pnLoc.h = static_cast<short>(port->pnLoc.h + width);
  } else {
    transformPointBack(t, h, v);
    port->pnLoc.h = h;
    port->pnLoc.v = v;
  }
  if (port->pnVis >= 0 && ext.dc != nullptr) {
    MoveToEx(ext.dc, t.devPenH, t.devPenV, nullptr);
    if (ext.mirrorDC != nullptr) MoveToEx(ext.mirrorDC, t.devPenH, t.devPenV, nullptr);
  }
}

// The device width of converted text, and in width-table mode the advance
// of each character.
int textWidth(PortExtension& ext, const uint8_t* original, const uint8_t* text, int count,
              std::vector<INT>& advances) {
  if (!fontState().widthMode.on) return deviceTextWidth(ext, text, count);
  advances.resize(static_cast<size_t>(count));
  return widthTableAdvances(ext, original, text, count, advances.data());
}

// Draws the text at the pen and advances the pen; with `draw` false (the
// pen hidden, drawing disabled) only the pen moves, as far as the text
// would have taken it.
void drawText(PortExtension& ext, const uint8_t* original, const uint8_t* text, int count, bool draw) {
  GrafPtr port = ext.port;
  int16_t h = port->pnLoc.h;
  int16_t v = port->pnLoc.v;
  if (ext.transform.active) transformPoint(ext.transform, h, v);

  if (count == 1 && text[0] <= 13) return;  // control characters draw nothing
  if (count == 1 && original[0] == 0x12) {
    int width = draw ? drawCommandKey(ext, h, v) : commandKeyWidth(ext);
    advancePen(ext, h, v, width);
    return;
  }

  std::vector<INT> advances;
  int width = textWidth(ext, original, text, count, advances);
  if (!draw) {
    advancePen(ext, h, v, width);
    return;
  }
  bool widthMode = fontState().widthMode.on;

  int mode = reducedMode(port->txMode);
  bool direct = mode == srcOr || mode == patOr || mode > notPatBic;
  if (mode == srcCopy || mode == patCopy) {
    const TEXTMETRICA& tm = portTextMetrics(ext);
    Rect box = {static_cast<short>(v - tm.tmAscent), static_cast<short>(h - 1), static_cast<short>(v + tm.tmDescent),
                static_cast<short>(h + width + 1)};
    Rect portBox = port->portRect;
    transformRect(ext.transform, portBox);
    Rect erased;
    if (sectRect(box, portBox, erased)) {
      pushPatternBrush(ext, kBackBrush);
      fillDeviceRect(ext, erased, R2_COPYPEN);
    }
    direct = true;
  }
  if (direct) {
    if (widthMode) {
      ExtTextOutA(ext.dc, h, v, 0, nullptr, reinterpret_cast<const char*>(text), static_cast<UINT>(count),
                  advances.data());
    } else {
      TextOutA(ext.dc, h, v, reinterpret_cast<const char*>(text), count);
    }
  } else {
    drawThroughMask(ext, mode & 0x0F, h, v, text, count, width, widthMode ? advances.data() : nullptr);
  }
  advancePen(ext, h, v, width);
}

void drawWithSettings(const uint8_t* text, int count) {
  GrafPtr port = currentPort();
  if (port == nullptr) return;
  Point one = {1, 1};
  if (void* proc = customProc(port, kTextProc)) {
    reinterpret_cast<QDTextProcPtr>(proc)(static_cast<short>(count), text, one, one);
  } else {
    StdText(static_cast<short>(count), text, one, one);
  }
  resetHiliteMode();
}

}  // namespace
}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI void TextFont(short font) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  if (port == nullptr || port->txFont == font) return;
  port->txFont = font;
  if (ext != nullptr) ext->fontStale = true;
}

TBXAPI void TextFace(StyleParameter face) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  StyleField value = static_cast<StyleField>(face);
  if (port == nullptr || port->txFace == value) return;
  port->txFace = value;
  if (ext != nullptr) ext->fontStale = true;
}

TBXAPI void TextSize(short size) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  if (size == 0) size = 12;
  if (port == nullptr || port->txSize == size) return;
  port->txSize = size;
  if (ext != nullptr) ext->fontStale = true;
}

TBXAPI void TextMode(short mode) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  if (port == nullptr) return;
  port->txMode = mode;
  if (ext != nullptr) ext->textBkMode = modeState(reduceMode(mode)).bkMode;
}

TBXAPI void SpaceExtra(Fixed extra) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  if (port == nullptr) return;
  port->spExtra = extra;
  if (extra == 0 && ext != nullptr && ext->dc != nullptr) SetTextJustification(ext->dc, 0, 0);
}

TBXAPI void CharExtra(Fixed extra) { reportUnsupported("CharExtra"); }

TBXAPI void StdText(short byteCount, const void* textBuf, Point numer, Point denom) {
  GrafPtr port = currentPort();
  PortExtension* ext = currentExtension();
  if (port == nullptr || ext == nullptr) return;
  if (byteCount <= 0 || textBuf == nullptr) return;
  if (port->picSave != nullptr) recordText(textBuf, byteCount, port->pnLoc, numer, denom);
  short savedSize = port->txSize;
  bool scaled = numer.v != denom.v;
  if (scaled) {
    // A zero factor gives no text rather than a division by zero.
    if (numer.v == 0 || denom.v == 0) return;
    long size = static_cast<long>(savedSize != 0 ? savedSize : 12) * numer.v / denom.v;
    if (size <= 0) return;
    port->txSize = static_cast<short>(size > 32767 ? 32767 : size);
    ext->fontStale = true;
  }
  // A hidden pen still moves past the text (text inside OpenRgn, HidePen).
  bool draw = drawingAllowed(*ext);
  if (draw ? pushTextState(*ext) : ensurePortFont(*ext)) {
    const auto* original = static_cast<const uint8_t*>(textBuf);
    ScratchBuffer<uint8_t, 512> scratch(static_cast<size_t>(byteCount));
    if (uint8_t* converted = scratch.data()) {
      convertText(original, byteCount, converted);
      drawText(*ext, original, converted, byteCount, draw);
    }
  }
  if (scaled) {
    port->txSize = savedSize;
    ext->fontStale = true;
  }
}

TBXAPI void DrawChar(CharParameter ch) {
  uint8_t byte = static_cast<uint8_t>(ch);
  drawWithSettings(&byte, 1);
}

TBXAPI void DrawString(ConstStr255Param s) {
  if (s == nullptr) return;
  if (s[0] == 0) {
    resetHiliteMode();
    return;
  }
  drawWithSettings(s + 1, s[0]);
}

TBXAPI void DrawTex(const void* textBuf, short firstByte, short byteCount) {
  if (textBuf == nullptr || byteCount <= 0 || firstByte < 0) return;
  drawWithSettings(static_cast<const uint8_t*>(textBuf) + firstByte, byteCount);
}

}  // extern "C"
