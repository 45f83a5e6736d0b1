/*
 * MDI: the "MDIClient" class (WM_MDICREATE, WM_MDIDESTROY, WM_MDIACTIVATE,
 * WM_MDIGETACTIVE, WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDINEXT, cascade and
 * tile), DefFrameProcA, DefMDIChildProcA, TranslateMDISysAccel and
 * CreateMDIWindowA. Children are child windows of the client; the active
 * one shows an active frame while its frame window is active.
 */
#include <map>
#include <vector>

#include "user/window.h"
#include "winbase.h"

namespace win {
namespace {

// Keeps per-client MDI state in a process-wide map keyed by the client window's internal value,
// created on WM_CREATE and erased on WM_NCDESTROY. The client procedure creates, activates,
// destroys and arranges children, which are WS_EX_MDICHILD child windows of the client.
// activateChild is the one path that changes the active child, telling the old and new ones with
// WM_NCACTIVATE and WM_MDIACTIVATE. DefFrameProcA and DefMDIChildProcA pass frame and child events
// on to the client, and TranslateMDISysAccel turns Ctrl keys into system commands on the active
// child. Windows are rechecked after each sent message, since handlers may destroy them.
struct MdiClient {
  // Internal value of the active child, 0 for none; it may name a destroyed window, so readers
  // check it with lookupWindow.
  uint32_t active = 0;
  // Menu id of the first child; each new child gets this plus the number of children listed at its
  // creation.
  UINT firstChild = 0;
  HANDLE windowMenu = nullptr;
  // Counts children placed by default, whose positions cycle through eight steps.
  int cascade = 0;
};

std::map<uint32_t, MdiClient>& clients() {
  static auto* instance = new std::map<uint32_t, MdiClient>;  // lives for the process
  return *instance;
}

// Returns null when the client has no entry or its window is gone; the pointer aims into the map
// and dies with the entry.
MdiClient* clientOf(HWND client) {
  auto it = clients().find(handleValue(client));
  return it == clients().end() || lookupWindow(client) == nullptr ? nullptr : &it->second;
}

// Children that can be active, top of the z-order first.
std::vector<uint32_t> mdiChildren(HWND client) {
  std::vector<uint32_t> out;
  // Hidden, dying or non-MDI children are left out, so activation on destroy, cycling, cascade and
  // tile never touch them.
  if (Window* c = lookupWindow(client))
    for (uint32_t h : c->children)
      if (Window* w = lookupWindow(h); w != nullptr && (w->exStyle & WS_EX_MDICHILD) && w->life == WindowLife::Alive &&
                                       (w->style & WS_VISIBLE))
        out.push_back(h);
  return out;
}

// Does nothing when the child is already active. The old child loses its active frame and gets
// WM_MDIACTIVATE first; the new one is raised, given an active frame only while its top-level
// window is active, focused then, and told last. A child of 0 only deactivates.
void activateChild(HWND client, uint32_t child) {
  MdiClient* state = clientOf(client);
  if (state == nullptr) return;
  // A destroyed old child counts as none and is sent nothing.
  uint32_t old = lookupWindow(state->active) != nullptr ? state->active : 0;
  if (old == child) return;
  // Stored before any message goes out, so handlers asking WM_MDIGETACTIVE see the new child.
  state->active = child;
  HWND oldHwnd = old ? handleOf(old) : nullptr, newHwnd = child ? handleOf(child) : nullptr;
  if (old != 0) {
    sendMessage(old, WM_NCACTIVATE, FALSE, 0);
    sendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHwnd), reinterpret_cast<LPARAM>(newHwnd));
  }
  // Each later step rechecks the child, since the messages just sent may have destroyed it.
  if (child == 0 || lookupWindow(child) == nullptr) return;
  SetWindowPos(newHwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Window* top = lookupWindow(child) ? topLevelOf(*lookupWindow(child)) : nullptr;
  bool frameActive = top != nullptr && GetActiveWindow() == handleOf(*top);
  sendMessage(child, WM_NCACTIVATE, frameActive ? TRUE : FALSE, 0);
  if (frameActive && lookupWindow(child) != nullptr) SetFocus(newHwnd);
  if (lookupWindow(child) != nullptr)
    sendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHwnd), reinterpret_cast<LPARAM>(newHwnd));
}

// Fills the default position and size, adds the child styles, creates the window hidden, then
// shows it and activates it. Returns null when the client is unknown or the child does not
// survive.
HWND createChild(HWND client, const MDICREATESTRUCTA& cs) {
  MdiClient* state = clientOf(client);
  if (state == nullptr) return nullptr;
  int x = cs.x, y = cs.y, cx = cs.cx, cy = cs.cy;
  RECT area;
  GetClientRect(client, &area);
  if (x == CW_USEDEFAULT) {
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    // Default positions step diagonally by caption plus frame height and repeat after eight, e.g.
    // with a step of 24 the ninth child lands at 0,0 again.
    x = y = (state->cascade++ % 8) * step;
  }
  // The default size is three quarters of the client area, and it replaces cy as well, whatever cy
  // was given.
  if (cx == CW_USEDEFAULT) cx = area.right * 3 / 4, cy = area.bottom * 3 / 4;
  DWORD style = cs.style | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                WS_MAXIMIZEBOX;
  // e.g. firstChild 100 with two children already listed gives id 102.
  UINT id = state->firstChild + static_cast<UINT>(mdiChildren(client).size());
  HWND child = CreateWindowExA(WS_EX_MDICHILD, cs.szClass, cs.szTitle, style & ~WS_VISIBLE, x, y, cx, cy, client,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), static_cast<HINSTANCE>(cs.hOwner),
                               const_cast<MDICREATESTRUCTA*>(&cs));
  if (child == nullptr) return nullptr;
  // A maximized style shows maximized, a minimized one shows without activation, and activateChild
  // runs next in every case.
  ShowWindow(child, (cs.style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : (cs.style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
  if (IsWindow(child)) activateChild(client, handleValue(child));
  return IsWindow(child) ? child : nullptr;
}

// Needs at least two listed children. Backward, or forward with no starting child, it picks the
// second or the last child of the list; forward from a child it sends that child to the bottom and
// activates the second child of the list taken before the move.
void activateNextChild(HWND client, HWND from, bool previous) {
  std::vector<uint32_t> list = mdiChildren(client);
  if (list.size() < 2) return;
  uint32_t target = previous ? list[1] : list.back();
  if (from != nullptr && !previous) {
    SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    target = list[1];
  }
  activateChild(client, target);
}

}  // namespace

LRESULT CALLBACK mdiClientProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      MdiClient state;
      if (cs != nullptr && cs->lpCreateParams != nullptr) {
        auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams);
        state.firstChild = ccs->idFirstChild;
        state.windowMenu = ccs->hWindowMenu;
      }
      // Assignment replaces any earlier entry for the same window.
      clients()[handleValue(window)] = state;
      return 0;
    }
    case WM_NCDESTROY:
      clients().erase(handleValue(window));
      return 0;
    case WM_MDICREATE:
      if (lParam == 0) return 0;
      return reinterpret_cast<LRESULT>(createChild(window, *reinterpret_cast<MDICREATESTRUCTA*>(lParam)));
    case WM_MDIDESTROY: {
      HWND child = reinterpret_cast<HWND>(wParam);
      MdiClient* state = clientOf(window);
      if (state == nullptr || !IsChild(window, child)) return 0;
      // Recorded before destruction, which may send messages that change the state.
      bool wasActive = state->active == handleValue(child);
      DestroyWindow(child);
      // The entry is looked up again after destruction; the top child in z-order becomes active.
      if ((state = clientOf(window)) != nullptr && wasActive) {
        state->active = 0;
        std::vector<uint32_t> rest = mdiChildren(window);
        if (!rest.empty()) activateChild(window, rest.front());
      }
      return 0;
    }
    case WM_MDIACTIVATE:
      // Windows that are not descendants of the client are ignored.
      if (IsChild(window, reinterpret_cast<HWND>(wParam))) activateChild(window, handleValue(reinterpret_cast<HWND>(wParam)));
      return 0;
    case WM_MDIGETACTIVE: {
      MdiClient* state = clientOf(window);
      uint32_t active = state != nullptr && lookupWindow(state->active) != nullptr ? state->active : 0;
      // lParam, if given, receives whether the active child is maximized.
      if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = active != 0 && IsZoomed(handleOf(active));
      return reinterpret_cast<LRESULT>(active != 0 ? handleOf(active) : nullptr);
    }
    case WM_MDIMAXIMIZE:
      if (IsChild(window, reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_MAXIMIZE);
      return 0;
    case WM_MDIRESTORE:
      if (IsChild(window, reinterpret_cast<HWND>(wParam))) ShowWindow(reinterpret_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    case WM_MDINEXT: {
      MdiClient* state = clientOf(window);
      // Without wParam it cycles from the active child; a nonzero lParam goes backward.
      HWND from = wParam != 0 ? reinterpret_cast<HWND>(wParam) : (state ? handleOf(state->active) : nullptr);
      activateNextChild(window, IsWindow(from) ? from : nullptr, lParam != 0);
      return 0;
    }
    case WM_MDICASCADE:
    case WM_MDITILE: {
      std::vector<uint32_t> list = mdiChildren(window);
      RECT area;
      GetClientRect(window, &area);
      int n = static_cast<int>(list.size());
      int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      for (int i = 0; i < n; ++i) {
        // Walks from the bottom of the z-order, so the top child is placed last: furthest
        // down-right in a cascade, the lowest row when tiled.
        HWND child = handleOf(list[static_cast<size_t>(n - 1 - i)]);
        // Maximized and minimized children are restored first so the move sets their normal size.
        if (IsZoomed(child) || IsIconic(child)) ShowWindow(child, SW_RESTORE);
        if (message == WM_MDICASCADE)
          MoveWindow(child, i * step, i * step, area.right * 3 / 4, area.bottom * 3 / 4, TRUE);
        else
          MoveWindow(child, 0, area.bottom * i / n, area.right, area.bottom / n, TRUE);
      }
      return 0;
    }
    case WM_SIZE: {
      MdiClient* state = clientOf(window);
      // A maximized active child is refitted so its client area fills the new size, with its frame
      // outside via AdjustWindowRectEx.
      if (state != nullptr && lookupWindow(state->active) != nullptr && IsZoomed(handleOf(state->active))) {
        HWND active = handleOf(state->active);
        RECT r{0, 0, LOWORD(lParam), HIWORD(lParam)};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(active, GWL_STYLE)), FALSE, WS_EX_MDICHILD);
        MoveWindow(active, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
      return DefWindowProcA(window, message, wParam, lParam);
    }
    case WM_SETFOCUS: {
      MdiClient* state = clientOf(window);
      // Focus given to the client passes to the active child.
      if (state != nullptr && lookupWindow(state->active) != nullptr) SetFocus(handleOf(state->active));
      return 0;
    }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace win

using namespace win;

extern "C" {

// Messages not listed go to DefWindowProcA for the frame; WM_COMMAND never does, and returns 0
// whether or not it names a child.
LRESULT WINAPI DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      MdiClient* state = clientOf(client);
      // Command ids at or above the first child id are matched against the children's ids; a
      // minimized match is restored before activation.
      if (state != nullptr && LOWORD(wParam) >= state->firstChild) {
        // A child chosen from the window menu.
        std::vector<uint32_t> list = mdiChildren(client);
        for (uint32_t h : list)
          if (Window* w = lookupWindow(h); w != nullptr && static_cast<UINT>(w->id) == LOWORD(wParam)) {
            if (IsIconic(handleOf(h))) ShowWindow(handleOf(h), SW_RESTORE);
            activateChild(client, h);
            return 0;
          }
      }
      return 0;
    }
    case WM_SIZE:
      // The client is sized to fill the frame's client area.
      if (IsWindow(client)) MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (IsWindow(client)) SetFocus(client);
      return 0;
    case WM_NCACTIVATE: {
      // The active child's frame follows its frame window's.
      MdiClient* state = clientOf(client);
      if (state != nullptr && lookupWindow(state->active) != nullptr) sendMessage(state->active, WM_NCACTIVATE, wParam, 0);
      return DefWindowProcA(frame, message, wParam, lParam);
    }
    default: return DefWindowProcA(frame, message, wParam, lParam);
  }
}

// Uses the parent as the client. WM_MOUSEACTIVATE keeps its default answer while also activating
// the child; WM_CHILDACTIVATE returns 0.
LRESULT WINAPI DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(window);
  switch (message) {
    case WM_MOUSEACTIVATE:
    case WM_CHILDACTIVATE: {
      LRESULT r = message == WM_MOUSEACTIVATE ? DefWindowProcA(window, message, wParam, lParam) : 0;
      if (IsWindow(client) && IsWindow(window)) activateChild(client, handleValue(window));
      return r;
    }
    case WM_SETFOCUS:
      // Focus reaching a child that is not active makes it active.
      if (MdiClient* state = clientOf(client); state != nullptr && state->active != handleValue(window))
        activateChild(client, handleValue(window));
      return 0;
    case WM_CLOSE:
      // Closing goes through the client, which destroys the child and activates the next one.
      if (IsWindow(client)) SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(window), 0);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        // Window-cycling commands become WM_MDINEXT, with lParam 1 meaning backward.
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(window), 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(window), 1); return 0;
        default: return DefWindowProcA(window, message, wParam, lParam);
      }
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// Only presses with Ctrl down and Alt up count: Ctrl with F4 closes the active child, Ctrl with F6
// or Tab cycles, backward with Shift. Returns TRUE when the key was used.
BOOL WINAPI TranslateMDISysAccel(HWND client, LPMSG message) {
  if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
  MdiClient* state = clientOf(client);
  if (state == nullptr || lookupWindow(state->active) == nullptr) return FALSE;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  HWND active = handleOf(state->active);
  switch (message->wParam) {
    case VK_F4: SendMessageA(active, WM_SYSCOMMAND, SC_CLOSE, 0); return TRUE;
    case VK_F6:
    case VK_TAB:
      SendMessageA(active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
      return TRUE;
    default: return FALSE;
  }
}

// Packs the arguments into an MDICREATESTRUCTA and sends WM_MDICREATE to the client passed as
// parent; the struct lives on the stack only for the send.
HWND WINAPI CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width, int height,
                             HWND parent, HINSTANCE instance, LPARAM param) {
  MDICREATESTRUCTA cs{className, windowName, instance, x, y, width, height, style, param};
  return reinterpret_cast<HWND>(SendMessageA(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&cs)));
}

}  // extern "C"
