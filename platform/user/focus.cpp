/*
 * Activation and keyboard focus: SetActiveWindow, GetActiveWindow,
 * GetForegroundWindow, SetFocus, GetFocus, with the platform's order
 * (the new window comes to the top; the old one gets WM_NCACTIVATE and
 * WM_ACTIVATE off; WM_ACTIVATEAPP when the application itself changes;
 * the new one gets WM_NCACTIVATE and WM_ACTIVATE, whose default sets the
 * focus: WM_KILLFOCUS to the old focus, WM_SETFOCUS to the new).
 */
#include "user/message_queue.h"
#include "user/user_control.h"
#include "winbase.h"
#include "wingdi.h"

namespace win {
namespace {

// active and focus hold handle values, with 0 for none. They can outlive their windows, so every
// reader checks lookupWindow before trusting them.
struct FocusState {
  uint32_t active;
  uint32_t focus;
  int depth;  // nested activations, so a storm of them cannot recurse forever
};
FocusState focusState;  // zero-initialised

void sendToTopLevels(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list is copied because handlers may create, destroy or reorder top-level windows while the
  // messages go out.
  std::vector<uint32_t> top = desktop().children;
  for (uint32_t t : top) sendMessage(t, message, wParam, lParam);
}

// On a palette screen a window being activated may realise its palette
// first (WM_QUERYNEWPALETTE); a direct-colour screen has none to offer.
bool screenHasPalette() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  bool palette = (GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
  ReleaseDC(nullptr, screen);
  return palette;
}

// No visible window of its band lies above it.
bool onTop(const Window& w) {
  Window* p = lookupWindow(w.parent);
  // Siblings run front to back. Example: given siblings X (visible, same band), then w, onTop
  // returns false at X. A hidden sibling, or one of the other topmost band, does not count.
  if (p == nullptr) return true;
  for (uint32_t s : p->children) {
    if (s == w.self) return true;
    Window* sibling = lookupWindow(s);
    if (sibling != nullptr && (sibling->style & WS_VISIBLE) != 0 &&
        (sibling->exStyle & WS_EX_TOPMOST) == (w.exStyle & WS_EX_TOPMOST))
      return false;
  }
  return true;
}

}  // namespace

void activateWindow(uint32_t window, WORD how) {
  FocusState& s = focusState;
  // Activating the window that is already active does nothing, and window 0 deactivates the
  // application. After every send, lookupWindow is checked again because handlers may destroy
  // windows. The s.active == window tests stop the sequence if a nested activation has taken over.
  if (s.active == window || s.depth > 8) return;
  Window* w = lookupWindow(window);
  if (window != 0 && (w == nullptr || !isTopLevel(*w))) return;
  ++s.depth;
  uint32_t old = lookupWindow(s.active) != nullptr ? s.active : 0;
  if (window != 0 && hooksInstalled(WH_CBT)) {
    // The first member tells the hook whether this is a click activation. The old active window is
    // read again after the hook, since the hook may have changed it.
    CBTACTIVATESTRUCT activation{how == WA_CLICKACTIVE ? TRUE : FALSE, old != 0 ? handleOf(old) : nullptr};
    if (cbtRefuses(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(handleOf(window)), reinterpret_cast<LPARAM>(&activation)) ||
        (w = lookupWindow(window)) == nullptr) {
      --s.depth;
      return;
    }
    old = lookupWindow(s.active) != nullptr ? s.active : 0;
  }
  if (window != 0 && !onTop(*w)) {
    SetWindowPos(handleOf(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (lookupWindow(window) == nullptr) {
      --s.depth;
      return;
    }
  }
  s.active = window;
  if (old != 0) {
    sendMessage(old, WM_NCACTIVATE, FALSE, 0);
    Window* o = lookupWindow(old);
    bool iconic = o != nullptr && (o->style & WS_MINIMIZE) != 0;
    sendMessage(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, iconic ? 1 : 0), reinterpret_cast<LPARAM>(handleOf(window)));
  }
  // WM_ACTIVATEAPP goes out only when the application as a whole gains or loses activation. Losing
  // it also drops the keyboard focus.
  if (old == 0 && window != 0) sendToTopLevels(WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(GetCurrentThreadId()));
  if (old != 0 && window == 0) {
    sendToTopLevels(WM_ACTIVATEAPP, FALSE, 0);
    if (s.focus != 0) SetFocus(nullptr);
  }
  if (s.active == window && window != 0 && lookupWindow(window) != nullptr && screenHasPalette())
    sendMessage(window, WM_QUERYNEWPALETTE, 0, 0);
  if (s.active == window && window != 0 && lookupWindow(window) != nullptr) {
    sendMessage(window, WM_NCACTIVATE, TRUE, 0);
    w = lookupWindow(window);
    bool iconic = w != nullptr && (w->style & WS_MINIMIZE) != 0;
    if (w != nullptr)
      sendMessage(window, WM_ACTIVATE, MAKELONG(how, iconic ? 1 : 0), reinterpret_cast<LPARAM>(handleOf(old)));
  }
  --s.depth;
}

void systemPaletteChanged(HDC dc) {
  sendToTopLevels(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(WindowFromDC(dc)), 0);
}

// If no candidate is found, next stays 0 and the application is deactivated.
void activateNext(uint32_t leaving) {
  Window* w = lookupWindow(leaving);
  uint32_t next = 0;
  // The owner first, then the topmost other visible, enabled window.
  if (w != nullptr && w->owner != 0) {
    Window* o = lookupWindow(w->owner);
    if (o != nullptr && (o->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) next = o->self;
  }
  if (next == 0) {
    for (uint32_t t : desktop().children) {
      Window* c = lookupWindow(t);
      if (t == leaving || c == nullptr || c->life != WindowLife::Alive) continue;
      if ((c->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
      next = t;
      break;
    }
  }
  activateWindow(next, WA_ACTIVE);
}

void windowDestroyed(uint32_t window) {
  FocusState& s = focusState;
  Window* w = lookupWindow(window);
  // Destroying a window clears focus, activation and capture for it and for all its descendants,
  // and destroys its caret.
  auto within = [&](uint32_t h) {
    if (h == window) return true;
    Window* x = lookupWindow(h);
    return w != nullptr && x != nullptr && isDescendant(*w, *x);
  };
  if (s.focus != 0 && within(s.focus)) s.focus = 0;
  if (s.active != 0 && within(s.active)) s.active = 0;
  if (GetCapture() != nullptr && within(handleValue(GetCapture()))) releaseCaptureOf(handleValue(GetCapture()));
  destroyCaretOf(window);
}

void resetFocus() { focusState = FocusState{}; }

}  // namespace win

using namespace win;

extern "C" {

HWND WINAPI SetActiveWindow(HWND window) {
  // A child handle activates its top-level window. A disabled top-level window is refused with
  // null. Success returns the previously active window, or null if there was none.
  uint32_t old = focusState.active;
  Window* w = lookupWindow(window);
  if (w == nullptr) return nullptr;
  Window* top = topLevelOf(*w);
  if (top == nullptr || (top->style & WS_DISABLED) != 0) return nullptr;
  activateWindow(top->self, WA_ACTIVE);
  return lookupWindow(old) != nullptr ? handleOf(old) : nullptr;
}

HWND WINAPI GetActiveWindow(void) {
  uint32_t a = focusState.active;
  return lookupWindow(a) != nullptr ? handleOf(a) : nullptr;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

// Activating the window that is already active returns that window, so the result is TRUE for it.
BOOL WINAPI SetForegroundWindow(HWND window) { return SetActiveWindow(window) != nullptr || GetActiveWindow() == window; }

HWND WINAPI SetFocus(HWND window) {
  FocusState& s = focusState;
  uint32_t old = lookupWindow(s.focus) != nullptr ? s.focus : 0;
  // A null window clears focus after the CBT hook agrees. The old focus is read again because the
  // hook may have moved it.
  if (window == nullptr) {
    if (cbtRefuses(HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(old != 0 ? handleOf(old) : nullptr))) return nullptr;
    old = lookupWindow(s.focus) != nullptr ? s.focus : 0;
    s.focus = 0;
    if (old != 0) sendMessage(old, WM_KILLFOCUS, 0, 0);
    return handleOf(old);
  }
  Window* w = lookupWindow(window);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((w->style & WS_DISABLED) != 0) return nullptr;
  uint32_t handle = w->self;
  Window* top = topLevelOf(*w);
  // The focus's top-level window is activated first. Its WM_ACTIVATE default may already move
  // focus, so old is read again.
  if (top != nullptr && top->self != s.active) {
    activateWindow(top->self, WA_ACTIVE);
    if (lookupWindow(handle) == nullptr) return nullptr;
    old = lookupWindow(s.focus) != nullptr ? s.focus : 0;
  }
  // A window that already has focus is returned without any messages.
  if (old == handle) return handleOf(old);
  if (cbtRefuses(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(old != 0 ? handleOf(old) : nullptr)) ||
      lookupWindow(handle) == nullptr)
    return nullptr;
  old = lookupWindow(s.focus) != nullptr ? s.focus : 0;
  s.focus = handle;
  if (old != 0) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // WM_SETFOCUS is sent only if the WM_KILLFOCUS handler left focus on the new window.
  if (s.focus == handle && lookupWindow(handle) != nullptr)
    sendMessage(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(handleOf(old)), 0);
  return old != 0 ? handleOf(old) : nullptr;
}

HWND WINAPI GetFocus(void) {
  uint32_t f = focusState.focus;
  return lookupWindow(f) != nullptr ? handleOf(f) : nullptr;
}

}  // extern "C"
