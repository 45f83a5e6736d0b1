/*
 * The caret: CreateCaret, DestroyCaret, ShowCaret, HideCaret, SetCaretPos,
 * GetCaretPos. One caret for the thread, drawn by inverting its rectangle
 * in its window's client area, or for a bitmap caret by XOR with a copy of
 * the bitmap taken when it was made (the application may delete its own);
 * it blinks on the clock every GetCaretBlinkTime milliseconds and is
 * hidden while its window paints.
 */
#include "gdi/gdi_objects.h"
#include "user/message_queue.h"
#include "user/window_dc.h"
#include "winbase.h"

namespace win {
namespace {

struct Caret {
  uint32_t window;
  int width, height;
  POINT position;
  int hideCount;   // shown at 0
  bool drawn;      // inverted on the screen now
  DWORD nextBlink;
  HBITMAP shape;   // the caret's own copy of a bitmap caret's bitmap
};
Caret caret;  // zero-initialised: no caret

// A copy of `bitmap` for the screen, or null when it is no bitmap.
HBITMAP copyOfBitmap(HBITMAP bitmap, int& width, int& height) {
  BITMAP info{};
  if (GetObjectA(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0)
    return nullptr;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HBITMAP copy = CreateCompatibleBitmap(screen, info.bmWidth, info.bmHeight);
  HGDIOBJ oldFrom = from != nullptr ? SelectObject(from, bitmap) : nullptr;
  HGDIOBJ oldTo = to != nullptr && copy != nullptr ? SelectObject(to, copy) : nullptr;
  bool copied = oldFrom != nullptr && oldTo != nullptr &&
                BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
  if (oldFrom != nullptr) SelectObject(from, oldFrom);
  if (oldTo != nullptr) SelectObject(to, oldTo);
  if (from != nullptr) DeleteDC(from);
  if (to != nullptr) DeleteDC(to);
  ReleaseDC(nullptr, screen);
  if (!copied) {
    if (copy != nullptr) DeleteObject(copy);
    return nullptr;
  }
  width = info.bmWidth;
  height = info.bmHeight;
  return copy;
}

void invertCaret() {
  Window* w = lookupWindow(caret.window);
  if (w == nullptr) return;
  HDC dc = windowDc(*w, VisibleArea::Client, nullptr);
  if (dc == nullptr) return;
  HDC shape = caret.shape != nullptr ? CreateCompatibleDC(dc) : nullptr;
  HGDIOBJ old = shape != nullptr ? SelectObject(shape, caret.shape) : nullptr;
  if (old != nullptr) {
    BitBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, shape, 0, 0, SRCINVERT);
    SelectObject(shape, old);
  } else {
    PatBlt(dc, caret.position.x, caret.position.y, caret.width, caret.height, DSTINVERT);
  }
  if (shape != nullptr) DeleteDC(shape);
  ReleaseDC(handleOf(caret.window), dc);
  caret.drawn = !caret.drawn;
}

void erase() {
  if (caret.drawn) invertCaret();
}

void restartBlink() {
  caret.nextBlink = GetTickCount() + GetCaretBlinkTime();
  if (caret.hideCount == 0 && !caret.drawn) invertCaret();
}

bool ownsCaret(HWND window) {
  return caret.window != 0 && (window == nullptr || handleValue(window) == caret.window);
}

}  // namespace

void blinkCaret() {
  if (caret.window == 0 || caret.hideCount != 0) return;
  DWORD now = GetTickCount();
  if (clockDistance(caret.nextBlink, now) < 0) return;
  invertCaret();
  caret.nextBlink = now + GetCaretBlinkTime();
}

void destroyCaretOf(uint32_t window) {
  if (caret.window == window && window != 0) DestroyCaret();
}

}  // namespace win

using namespace win;

extern "C" {

BOOL WINAPI CreateCaret(HWND window, HBITMAP bitmap, int width, int height) {
  if (lookupWindow(window) == nullptr) return FALSE;
  DestroyCaret();
  caret.window = handleValue(window);
  caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  caret.position = POINT{0, 0};
  caret.hideCount = 1;  // a new caret is hidden
  caret.drawn = false;
  // A bitmap caret takes the bitmap's size; (HBITMAP)1, the grey caret,
  // draws as a solid one.
  if (bitmap != nullptr && bitmap != reinterpret_cast<HBITMAP>(1))
    caret.shape = copyOfBitmap(bitmap, caret.width, caret.height);
  return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
  if (caret.window == 0) return FALSE;
  erase();
  if (caret.shape != nullptr) DeleteObject(caret.shape);
  caret = Caret{};
  return TRUE;
}

BOOL WINAPI ShowCaret(HWND window) {
  if (!ownsCaret(window) || caret.hideCount == 0) return FALSE;
  if (--caret.hideCount == 0) restartBlink();
  return TRUE;
}

BOOL WINAPI HideCaret(HWND window) {
  if (!ownsCaret(window)) return FALSE;
  if (caret.hideCount++ == 0) erase();
  return TRUE;
}

BOOL WINAPI SetCaretPos(int x, int y) {
  if (caret.window == 0) return FALSE;
  erase();
  caret.position = POINT{x, y};
  if (caret.hideCount == 0) restartBlink();
  return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT point) {
  if (caret.window == 0 || point == nullptr) return FALSE;
  *point = caret.position;
  return TRUE;
}

}  // extern "C"
