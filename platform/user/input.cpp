/*
 * Hardware input and its routing: the queue of mouse and key events, the
 * pointer (GetCursorPos, SetCursorPos, ClipCursor), the key states
 * (GetKeyState as the application has taken its messages, GetAsyncKeyState
 * as the hardware is), capture, double clicks, click activation
 * (WM_MOUSEACTIVATE, then activation, then the button message), WM_SETCURSOR,
 * the wheel, and the keyboard and mouse hooks, which may swallow input.
 */
#include <algorithm>
#include <cstring>
#include <deque>

#include "user/message_queue.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "winbase.h"

namespace win {
namespace {

// Keeps one process-wide input state: injected hardware events wait in a queue capped at
// kMaxInput, and the async key table changes at once. The application key table changes only as
// takeInput consumes each event. takeInput walks the queue and routes each event to a window:
// mouse events by capture or hit testing, keys and the wheel by focus or the active window. It
// then applies the caller's filter and runs mouse or keyboard hooks. On removal it updates key
// state, double-click memory, click activation and WM_SETCURSOR before returning the message. The
// exported functions read and change the same state for key queries, capture, button swapping and
// the pointer clip.
constexpr size_t kMaxInput = 10000;

// The six event kinds: Move, ButtonDown and ButtonUp go through mouse routing, KeyDown and KeyUp
// through key routing, and Wheel through its own path.
enum class InputKind : uint8_t { Move, ButtonDown, ButtonUp, KeyDown, KeyUp, Wheel };

// One queued event, stamped at injection with the pointer position and GetTickCount; button
// matters only for button events, and key and wheel events carry their value in key.
struct InputEvent {
  InputKind kind;
  MouseButton button;
  POINT point;
  UINT key;  // the key, or for the wheel its distance (signed)
  DWORD time;
};

// All input state sits in one struct, so resetInput can restore every field by assigning a fresh
// default.
struct InputState {
  std::deque<InputEvent> events;
  POINT pointer = {0, 0};
  bool clipped = false;
  RECT clip = {};
  // Each byte uses 0x80 for down and 0x01 for a toggle that flips on each fresh press, the layout
  // GetKeyState reports.
  BYTE keys[256] = {};       // as the application has seen them
  BYTE asyncKeys[256] = {};  // as the hardware is
  // Internal value of the capturing window, 0 for none; routeMouse sends every mouse event to it
  // while it still resolves to a window.
  uint32_t capture = 0;
  // The last button press, for double clicks.
  uint32_t lastWindow = 0;
  // The plain down message of the last press, compared with a new press's message before any
  // double-click conversion.
  UINT lastMessage = 0;
  DWORD lastTime = 0;
  POINT lastPoint = {0, 0};
  // Set by SwapMouseButton and applied at injection, so events already queued keep the button they
  // were injected with.
  bool swapButtons = false;
};

InputState& state() {
  static auto* instance = new InputState;  // lives for the process
  return *instance;
}

// Maps a button to its virtual key; the fallback return is reached only for values outside the
// three enumerators.
UINT buttonKey(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
  }
  return VK_LBUTTON;
}

// Gives the client-area form; the double-click and non-client forms are derived from it elsewhere
// by fixed offsets.
UINT buttonMessage(MouseButton b, bool down) {
  switch (b) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return WM_LBUTTONDOWN;
}

// Applies a press or release to a 256-entry table, ignoring keys above 255. The toggle bit flips
// only on the change from up to down, so repeated presses without a release flip it once.
void setKey(BYTE* keys, UINT vk, bool down) {
  if (vk > 255) return;
  if (down && (keys[vk] & 0x80) == 0) keys[vk] ^= 0x01;  // toggled on each press
  keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
  // The generic and the left-hand keys go together.
  UINT pair = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : vk == VK_MENU ? VK_LMENU : 0;
  // Only the down bit is copied to the left-hand key; its toggle bit is left as it was.
  if (pair != 0) keys[pair] = static_cast<BYTE>(down ? (keys[pair] | 0x80) : (keys[pair] & ~0x80));
}

bool isDown(const BYTE* keys, UINT vk) { return (keys[vk] & 0x80) != 0; }

// Builds the MK_ flags of a mouse message from a key table; only the three buttons, Shift and Ctrl
// are reported.
WPARAM mouseKeys(const BYTE* keys) {
  WPARAM w = 0;
  if (isDown(keys, VK_LBUTTON)) w |= MK_LBUTTON;
  if (isDown(keys, VK_RBUTTON)) w |= MK_RBUTTON;
  if (isDown(keys, VK_MBUTTON)) w |= MK_MBUTTON;
  if (isDown(keys, VK_SHIFT)) w |= MK_SHIFT;
  if (isDown(keys, VK_CONTROL)) w |= MK_CONTROL;
  return w;
}

void push(const InputEvent& e) {
  InputState& s = state();
  // Moves merge with a move still waiting, as the platform's do.
  if (e.kind == InputKind::Move && !s.events.empty() && s.events.back().kind == InputKind::Move) {
    // Only the last queued event is checked, so a move after a click stays a separate event and
    // the click keeps its position. The merge comes before the size check, so a full queue still
    // updates a waiting move.
    s.events.back() = e;
    return;
  }
  if (s.events.size() >= kMaxInput) return;  // a flooded queue drops new input
  s.events.push_back(e);
}

// What a mouse event becomes now: target window, hit code and message.
struct MouseRoute {
  // Internal value of the target window.
  uint32_t window = 0;
  // Hit-test code; under capture it is HTCLIENT without asking the window.
  LRESULT hit = HTNOWHERE;
  MSG message = {};
};

// Returns false when no window takes the event: no live capture and the point is over nothing, the
// desktop, a transparent chain ending at the desktop, or a disabled window. It builds the message
// without changing state; the key table is copied so the reported button flags include this event.
bool routeMouse(const InputEvent& e, MouseRoute& r) {
  InputState& s = state();
  Window* target = nullptr;
  // Capture wins whenever its window still exists; a stale capture value falls through to hit
  // testing without being cleared.
  if (s.capture != 0 && (target = lookupWindow(s.capture)) != nullptr) {
    r.window = s.capture;
    r.hit = HTCLIENT;
  } else {
    HWND under = WindowFromPoint(e.point);
    target = lookupWindow(under);
    if (target == nullptr || isDesktop(*target)) return false;
    r.window = target->self;
    // Coordinates are packed as 16-bit words, so a negative screen position travels as its low
    // word.
    r.hit = sendMessage(r.window, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(e.point.x), static_cast<WORD>(e.point.y)));
    // A transparent part passes the point to the parent.
    while (r.hit == HTTRANSPARENT) {
      Window* w = lookupWindow(r.window);
      if (w == nullptr) return false;
      Window* p = lookupWindow(w->parent);
      if (p == nullptr || isDesktop(*p)) return false;
      r.window = p->self;
      r.hit = sendMessage(r.window, WM_NCHITTEST, 0, MAKELONG(static_cast<WORD>(e.point.x), static_cast<WORD>(e.point.y)));
    }
    if ((target = lookupWindow(r.window)) == nullptr) return false;
    // The disabled check applies to the window left after skipping transparent parts; a capturing
    // window is never checked.
    if ((target->style & WS_DISABLED) != 0) return false;
  }
  UINT message = e.kind == InputKind::Move ? WM_MOUSEMOVE : buttonMessage(e.button, e.kind == InputKind::ButtonDown);
  bool client = r.hit == HTCLIENT;
  if (e.kind == InputKind::ButtonDown) {
    // A second press of the same button, soon and near, is a double click.
    bool wantsDouble = !client || (target->windowClass != nullptr && (target->windowClass->record.style & CS_DBLCLKS));
    int32_t halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Unsigned subtraction keeps the interval right across a GetTickCount wrap. The point must lie
    // within half the double-click rectangle each way, e.g. with SM_CXDOUBLECLK 4 a shift of 2
    // pixels still counts and 3 does not.
    if (wantsDouble && s.lastWindow == r.window && s.lastMessage == message &&
        static_cast<DWORD>(e.time - s.lastTime) <= GetDoubleClickTime() &&
        std::abs(e.point.x - s.lastPoint.x) <= halfX && std::abs(e.point.y - s.lastPoint.y) <= halfY)
      message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
  }
  MSG& m = r.message;
  m.hwnd = handleOf(r.window);
  m.time = e.time;
  m.pt = e.point;
  // The button state after this event, as the message reports it.
  BYTE keys[256];
  std::memcpy(keys, s.keys, sizeof keys);
  if (e.kind != InputKind::Move) setKey(keys, buttonKey(e.button), e.kind == InputKind::ButtonDown);
  if (client) {
    m.message = message;
    m.wParam = mouseKeys(keys);
    POINT p = e.point;
    // Client messages carry client coordinates; non-client ones keep screen coordinates and put
    // the hit code in wParam.
    ScreenToClient(m.hwnd, &p);
    m.lParam = MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  } else {
    // Shifts the client message into the non-client range by a fixed offset, so WM_LBUTTONDOWN
    // becomes WM_NCLBUTTONDOWN and WM_MOUSEMOVE becomes WM_NCMOUSEMOVE.
    m.message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = static_cast<WPARAM>(r.hit);
    m.lParam = MAKELONG(static_cast<WORD>(e.point.x), static_cast<WORD>(e.point.y));
  }
  return true;
}

struct KeyRoute {
  uint32_t window = 0;
  MSG message = {};
};

// Targets the focus window, or the active window with every key treated as a system key, and
// returns false when neither exists. It reads the application key table as it stands before this
// event, which takeInput updates only after routing.
bool routeKey(const InputEvent& e, KeyRoute& r) {
  InputState& s = state();
  HWND focus = GetFocus();
  HWND active = GetActiveWindow();
  // Alt counts as held for its own press, because the table does not yet show this event.
  bool alt = isDown(s.keys, VK_MENU) || (e.key == VK_MENU && e.kind == InputKind::KeyDown);
  bool ctrl = isDown(s.keys, VK_CONTROL);
  // System keys are keys with Alt but not Ctrl, F10, and every press or release of Alt itself.
  bool system = (alt && !ctrl) || e.key == VK_F10 || (e.key == VK_MENU);
  HWND target = focus;
  if (target == nullptr) {
    // No focus: the active window takes keys as system keys.
    target = active;
    system = true;
  }
  if (lookupWindow(target) == nullptr) return false;
  r.window = handleValue(target);
  bool down = e.kind == InputKind::KeyDown;
  // Type 0 looks up the set-1 scan code; keys missing from the layout give 0.
  UINT scan = MapVirtualKeyA(e.key, 0);
  bool extended = (e.key >= VK_PRIOR && e.key <= VK_DOWN) || e.key == VK_INSERT || e.key == VK_DELETE ||
                  e.key == VK_DIVIDE || e.key == VK_NUMLOCK || e.key == VK_RCONTROL || e.key == VK_RMENU;
  // lParam layout: repeat count 1 in bits 0 to 15, scan code in 16 to 23, extended flag in 24, Alt
  // context in 29, previous state in 30 and release in 31.
  LPARAM l = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16) | (extended ? (1L << 24) : 0);
  if (alt && !(e.key == VK_MENU && !down)) l |= 1L << 29;
  if (e.key == VK_MENU && !down) l |= 1L << 29;
  if (isDown(s.keys, e.key) || !down) l |= 1L << 30;  // down before
  if (!down) l |= 1L << 31;
  MSG& m = r.message;
  m.hwnd = target;
  m.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  m.wParam = e.key;
  m.lParam = static_cast<LPARAM>(static_cast<uint32_t>(l));
  m.time = e.time;
  // Key messages report the pointer as it is now, not where it was when the key was injected.
  m.pt = s.pointer;
  return true;
}

// The wheel goes to the focus window, or with no focus to the active one.
bool routeWheel(const InputEvent& e, MSG& m) {
  HWND target = GetFocus();
  if (target == nullptr) target = GetActiveWindow();
  if (lookupWindow(target) == nullptr) return false;
  // The signed distance was stored in an unsigned field; casting back through int32_t and int16_t
  // recovers it, e.g. -120 returns as -120.
  auto delta = static_cast<int16_t>(static_cast<int32_t>(e.key));
  m = MSG{};
  m.hwnd = target;
  m.message = WM_MOUSEWHEEL;
  // The low word of wParam holds the MK_ flags and the high word the distance; lParam holds screen
  // coordinates.
  m.wParam = MAKELONG(static_cast<WORD>(mouseKeys(state().keys)), static_cast<WORD>(delta));
  m.lParam = MAKELONG(static_cast<WORD>(e.point.x), static_cast<WORD>(e.point.y));
  m.time = e.time;
  m.pt = e.point;
  return true;
}

// Click activation, on taking a press: true when the press is eaten.
bool activateOnClick(const MouseRoute& r) {
  Window* w = lookupWindow(r.window);
  // A vanished target eats the press, so takeInput delivers nothing for it.
  if (w == nullptr) return true;
  Window* top = topLevelOf(*w);
  // Without a top-level window there is nothing to activate and the press goes through.
  if (top == nullptr) return false;
  uint32_t topHandle = top->self;
  // A press on the active window itself asks nothing; a child window is
  // never the active one, so a press on it always asks (the recording
  // shows children of the active window asked too).
  bool topActive = GetActiveWindow() == handleOf(topHandle);
  if (topActive && r.window == topHandle) return false;
  UINT message = r.message.message;
  // WM_MOUSEACTIVATE reports the client form of the message in its high word, so non-client
  // messages are shifted back, e.g. WM_NCLBUTTONDOWN to WM_LBUTTONDOWN.
  if (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK) message = message - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  LRESULT ma = sendMessage(r.window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(handleOf(topHandle)),
                           MAKELONG(static_cast<WORD>(r.hit), static_cast<WORD>(message)));
  // Activates for MA_ACTIVATE, MA_ACTIVATEANDEAT or a zero answer, only when the top-level window
  // is not yet active, and only if it survived the message.
  if (!topActive && (ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0)) {
    if (lookupWindow(topHandle) != nullptr) activateWindow(topHandle, WA_CLICKACTIVE);
  }
  // Eating depends only on the answer, so MA_NOACTIVATEANDEAT eats the press without activating.
  return ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT;
}

}  // namespace

bool inputPending() { return !state().events.empty(); }
POINT pointerPosition() { return state().pointer; }
size_t pendingInputCount() { return state().events.size(); }

// Returns the first queued event, in order, that routes to a window and passes the filter; events
// the filter rejects stay queued and are passed over. With remove false the event stays queued and
// key, double-click and activation state are untouched, though hooks still run with HC_NOREMOVE
// and may swallow it. Returns false when nothing qualifies.
bool takeInput(const MessageFilter& filter, bool remove, MSG& out) {
  InputState& s = state();
  for (size_t i = 0; i < s.events.size();) {
    InputEvent e = s.events[i];
    // Wheel events skip hooks and key-state changes; one with no target is dropped.
    if (e.kind == InputKind::Wheel) {
      MSG wheel;
      if (!routeWheel(e, wheel)) {
        // Erasing instead of advancing i leaves the index on the next event.
        s.events.erase(s.events.begin() + static_cast<long>(i));
        continue;
      }
      if (!filter.takesWindow(handleValue(wheel.hwnd)) || !filter.takesMessage(wheel.message)) {
        ++i;
        continue;
      }
      if (remove) s.events.erase(s.events.begin() + static_cast<long>(i));
      out = wheel;
      return true;
    }
    bool mouse = e.kind == InputKind::Move || e.kind == InputKind::ButtonDown || e.kind == InputKind::ButtonUp;
    MSG m;
    uint32_t window;
    MouseRoute mr;
    KeyRoute kr;
    // Routing is redone on every call, so changes to capture, focus or window layout since
    // injection decide the target.
    if (mouse ? !routeMouse(e, mr) : !routeKey(e, kr)) {
      // Input for no window: the state changes, the message is lost.
      if (e.kind != InputKind::Move) setKey(s.keys, mouse ? buttonKey(e.button) : e.key, e.kind == InputKind::ButtonDown || e.kind == InputKind::KeyDown);
      s.events.erase(s.events.begin() + static_cast<long>(i));
      continue;
    }
    m = mouse ? mr.message : kr.message;
    window = mouse ? mr.window : kr.window;
    // Events the filter rejects stay in place, so later matching events can be taken ahead of
    // them.
    if (!filter.takesWindow(window) || !filter.takesMessage(m.message)) {
      ++i;
      continue;
    }
    if (mouse && hooksInstalled(WH_MOUSE)) {
      // Mouse hooks see the message first and may swallow it; the button
      // is still down or up.
      MOUSEHOOKSTRUCT seen{m.pt, m.hwnd, static_cast<UINT>(mr.hit), 0};
      // A nonzero hook result swallows the message; a swallowed move changes nothing but the
      // queue.
      if (callHooks(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, m.message, reinterpret_cast<LPARAM>(&seen)) != 0) {
        if (e.kind != InputKind::Move) setKey(s.keys, buttonKey(e.button), e.kind == InputKind::ButtonDown);
        s.events.erase(s.events.begin() + static_cast<long>(i));
        // A computer-based-training hook hears of the input it will never see.
        if (hooksInstalled(WH_CBT)) callHooks(WH_CBT, HCBT_CLICKSKIPPED, m.message, reinterpret_cast<LPARAM>(&seen));
        continue;
      }
    }
    if (!mouse) {
      // Keyboard hooks see the key first and may swallow it.
      if (callHooks(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, m.wParam, m.lParam) != 0) {
        setKey(s.keys, e.key, e.kind == InputKind::KeyDown);
        s.events.erase(s.events.begin() + static_cast<long>(i));
        if (hooksInstalled(WH_CBT)) callHooks(WH_CBT, HCBT_KEYSKIPPED, m.wParam, m.lParam);
        continue;
      }
    }
    // A peek returns here, leaving the event queued and all key, double-click and activation state
    // unchanged.
    if (!remove) {
      out = m;
      return true;
    }
    // The event leaves the queue before the side effects below, so messages sent from here do not
    // find it again.
    s.events.erase(s.events.begin() + static_cast<long>(i));
    if (mouse) {
      if (e.kind != InputKind::Move) setKey(s.keys, buttonKey(e.button), e.kind == InputKind::ButtonDown);
      bool press = e.kind == InputKind::ButtonDown;
      if (press) {
        // After a double click lastWindow is cleared, so a third quick press starts a new pair
        // rather than giving another double click.
        bool dbl = m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK || m.message == WM_MBUTTONDBLCLK ||
                   m.message == WM_NCLBUTTONDBLCLK || m.message == WM_NCRBUTTONDBLCLK || m.message == WM_NCMBUTTONDBLCLK;
        s.lastWindow = dbl ? 0 : window;
        // Stores the plain down message, matching what routeMouse compares before converting.
        s.lastMessage = buttonMessage(e.button, true);
        s.lastTime = e.time;
        s.lastPoint = e.point;
        // An eaten press is dropped after its state has been applied, and the loop moves on to the
        // next event.
        if (activateOnClick(mr)) continue;
      }
      // WM_SETCURSOR is skipped while any window holds capture; otherwise it goes with moves,
      // releases and presses that were not eaten.
      if (s.capture == 0 && lookupWindow(window) != nullptr) {
        UINT plain = m.message;
        if (plain >= WM_NCMOUSEMOVE && plain <= WM_NCMBUTTONDBLCLK) plain = plain - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
        sendMessage(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(handleOf(window)),
                    MAKELONG(static_cast<WORD>(mr.hit), static_cast<WORD>(plain)));
      }
      // A window destroyed during activation or WM_SETCURSOR loses its message.
      if (lookupWindow(window) == nullptr) continue;
    } else {
      // Key state changes as the key is removed, so GetKeyState during the key's own message
      // already reflects it.
      setKey(s.keys, e.key, e.kind == InputKind::KeyDown);
    }
    out = m;
    return true;
  }
  return false;
}

// Clamps first to the clip rectangle, with right and bottom exclusive, then to the screen; e.g.
// clip {10,10,20,20} sends 50,5 to 19,10. The pointer changes at once, so GetCursorPos does not
// wait for the queue.
void injectMouseMove(int32_t x, int32_t y) {
  InputState& s = state();
  if (s.clipped) {
    x = std::clamp<int32_t>(x, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
    y = std::clamp<int32_t>(y, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
  }
  int32_t w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  x = std::clamp<int32_t>(x, 0, w - 1);
  y = std::clamp<int32_t>(y, 0, h - 1);
  s.pointer = POINT{x, y};
  // The button field means nothing for a move.
  push(InputEvent{InputKind::Move, MouseButton::Left, s.pointer, 0, GetTickCount()});
}

// Swapping exchanges only left and right; the async table changes now and the application table
// when the event is taken.
void injectMouseButton(MouseButton button, bool down) {
  InputState& s = state();
  if (s.swapButtons && button != MouseButton::Middle)
    button = button == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
  setKey(s.asyncKeys, buttonKey(button), down);
  push(InputEvent{down ? InputKind::ButtonDown : InputKind::ButtonUp, button, s.pointer, 0, GetTickCount()});
}

void injectKey(UINT virtualKey, bool down) {
  // Keys 0 and 255 are refused, so injection never sets the tables' last entry.
  if (virtualKey == 0 || virtualKey > 254) return;
  InputState& s = state();
  setKey(s.asyncKeys, virtualKey, down);
  push(InputEvent{down ? InputKind::KeyDown : InputKind::KeyUp, MouseButton::Left, s.pointer, virtualKey, GetTickCount()});
}

void injectMouseWheel(int delta) {
  // Kept to what the message's 16 bits carry.
  delta = std::clamp(delta, -32768, 32767);
  // Zero queues nothing, and large distances are clamped rather than wrapped, e.g. 40000 sends
  // 32767.
  if (delta == 0) return;
  InputState& s = state();
  push(InputEvent{InputKind::Wheel, MouseButton::Left, s.pointer, static_cast<UINT>(delta), GetTickCount()});
}

// Replaces every field, including the queue, capture, clip, swap setting and both key tables.
void resetInput() { state() = InputState{}; }

// Clears capture only when this window holds it, and sends no WM_CAPTURECHANGED.
void releaseCaptureOf(uint32_t window) {
  if (state().capture == window) state().capture = 0;
}

}  // namespace win

using namespace win;

extern "C" {

// Returns 0x8000 for down plus the toggle in bit 0, from the application table; a held, toggled
// key gives 0x8001, a negative SHORT.
SHORT WINAPI GetKeyState(int key) {
  if (key < 0 || key > 255) return 0;
  BYTE b = state().keys[key];
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// Reports only the down bit of the hardware table, with no toggle bit.
SHORT WINAPI GetAsyncKeyState(int key) {
  if (key < 0 || key > 255) return 0;
  return static_cast<SHORT>((state().asyncKeys[key] & 0x80) ? 0x8000 : 0);
}

BOOL WINAPI GetKeyboardState(PBYTE keys) {
  if (keys == nullptr) return FALSE;
  std::memcpy(keys, state().keys, 256);
  return TRUE;
}

// Overwrites only the application table; the async table and queued events are unchanged.
BOOL WINAPI SetKeyboardState(PBYTE keys) {
  if (keys == nullptr) return FALSE;
  std::memcpy(state().keys, keys, 256);
  return TRUE;
}

// An unknown window leaves capture alone and returns null. Otherwise the previous holder, if
// different and alive, gets WM_CAPTURECHANGED with the new window in lParam, and is returned if it
// still exists, even when it is the same window.
HWND WINAPI SetCapture(HWND window) {
  InputState& s = state();
  Window* w = lookupWindow(window);
  if (w == nullptr) return nullptr;
  uint32_t old = s.capture;
  s.capture = w->self;
  if (old != 0 && old != s.capture && lookupWindow(old) != nullptr)
    sendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old != 0 && lookupWindow(old) != nullptr ? handleOf(old) : nullptr;
}

// Always clears capture and returns TRUE; a live previous holder gets WM_CAPTURECHANGED with
// lParam 0.
BOOL WINAPI ReleaseCapture(void) {
  InputState& s = state();
  uint32_t old = s.capture;
  s.capture = 0;
  if (old != 0 && lookupWindow(old) != nullptr) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

// A capture whose window is gone reads as none, without being cleared.
HWND WINAPI GetCapture(void) {
  uint32_t c = state().capture;
  return lookupWindow(c) != nullptr ? handleOf(c) : nullptr;
}

// Returns the previous setting.
BOOL WINAPI SwapMouseButton(BOOL swap) {
  bool old = state().swapButtons;
  state().swapButtons = swap != FALSE;
  return old ? TRUE : FALSE;
}

// Uses the same clamping and queues a move, so windows get WM_MOUSEMOVE for it.
BOOL WINAPI SetCursorPos(int x, int y) {
  injectMouseMove(x, y);
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  *point = state().pointer;
  return TRUE;
}

// Null removes the clip and leaves the pointer where it is; a rectangle is stored and the pointer
// is pulled inside it by a queued move.
BOOL WINAPI ClipCursor(const RECT* rect) {
  InputState& s = state();
  s.clipped = rect != nullptr;
  if (rect != nullptr) {
    s.clip = *rect;
    injectMouseMove(s.pointer.x, s.pointer.y);
  }
  return TRUE;
}

// With no clip, the full screen is reported.
BOOL WINAPI GetClipCursor(LPRECT rect) {
  if (rect == nullptr) return FALSE;
  InputState& s = state();
  *rect = s.clipped ? s.clip : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return TRUE;
}

}  // extern "C"
