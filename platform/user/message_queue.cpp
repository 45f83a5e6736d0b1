/*
 * The message queue: SendMessageA, PostMessageA, GetMessageA, PeekMessageA,
 * WaitMessage, DispatchMessageA and timers (SetTimer, KillTimer).
 *
 * Retrieval order: posted messages, input, WM_PAINT (made while a window
 * needs painting; only validating removes it), WM_TIMER (one per timer
 * however often it came due), then WM_QUIT once nothing else is left.
 * The queue of posted messages is capped as the platform caps it.
 */
#include <algorithm>
#include <deque>
#include <vector>

#include "user/message_queue.h"
#include "user/user_control.h"
#include "user/user_input.h"
#include "winbase.h"

namespace win {
namespace {

constexpr size_t kMaxPosted = 10000;
constexpr UINT kMinimumTimer = 10;  // the platform's shortest timer period
constexpr int kMaxIdleRounds = 1 << 20;

struct Timer {
  uint32_t window;
  UINT_PTR id;
  UINT elapse;
  DWORD due;
  TIMERPROC procedure;
};

struct Queue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPoint = {0, 0};
  UINT_PTR nextTimerId = 1;
  int sendDepth = 0;
};

Queue& queue() {
  static auto* instance = new Queue;  // lives for the process
  return *instance;
}

MSG makeMessage(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = {};
  m.hwnd = window != 0 ? handleOf(window) : nullptr;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  GetCursorPos(&m.pt);
  return m;
}

bool post(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& q = queue();
  if (q.posted.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  q.posted.push_back(makeMessage(window, message, wParam, lParam));
  return true;
}

// The first window needing WM_PAINT, parents before children, topmost first.
uint32_t windowToPaint(Window& w, const MessageFilter& filter) {
  for (uint32_t c : w.children) {
    Window* child = lookupWindow(c);
    if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
    if (needsPaint(*child) && filter.takesWindow(c)) return c;
    if (uint32_t inner = windowToPaint(*child, filter)) return inner;
  }
  return 0;
}

bool peekOnce(MSG& out, const MessageFilter& filter, bool remove) {
  Queue& q = queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    uint32_t hwnd = handleValue(it->hwnd);
    if (!filter.takesWindow(hwnd) || !filter.takesMessage(it->message)) continue;
    out = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (takeInput(filter, remove, out)) return true;
  if (pendingPaintCount() > 0 && filter.takesMessage(WM_PAINT) && !filter.threadOnly) {
    if (uint32_t w = windowToPaint(desktop(), filter)) {
      out = makeMessage(w, WM_PAINT, 0, 0);
      return true;
    }
  }
  blinkCaret();
  DWORD now = GetTickCount();
  if (filter.takesMessage(WM_TIMER)) {
    for (Timer& t : q.timers) {
      if (clockDistance(t.due, now) < 0) continue;
      if (t.window == 0 ? (filter.window != 0 && !filter.threadOnly) : !filter.takesWindow(t.window)) continue;
      out = makeMessage(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.procedure));
      // Coalesced: one WM_TIMER however many periods went by.
      if (remove) t.due = now + t.elapse;
      return true;
    }
  }
  if (q.quit && filter.takesMessage(WM_QUIT)) {
    out = makeMessage(0, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    return true;
  }
  return false;
}

MessageFilter filterOf(HWND window, UINT first, UINT last) {
  MessageFilter f;
  if (window == reinterpret_cast<HWND>(static_cast<LONG_PTR>(-1))) {
    f.threadOnly = true;
  } else if (window != nullptr) {
    f.window = handleValue(window);
  }
  f.first = first;
  f.last = last;
  return f;
}

void noteRetrieved(const MSG& m) {
  Queue& q = queue();
  q.lastTime = m.time;
  q.lastPoint = m.pt;
}

}  // namespace

bool MessageFilter::takesWindow(uint32_t hwnd) const {
  if (threadOnly) return hwnd == 0;
  if (window == 0 || hwnd == window) return true;
  Window* w = lookupWindow(hwnd);
  Window* f = lookupWindow(window);
  return w != nullptr && f != nullptr && isDescendant(*f, *w);
}

bool MessageFilter::takesMessage(UINT message) const {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

LRESULT sendMessage(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = lookupWindow(window);
  if (w == nullptr || w->procedure == nullptr) return 0;
  WNDPROC procedure = w->procedure;
  Queue& q = queue();
  ++q.sendDepth;
  LRESULT result = procedure(handleOf(window), message, wParam, lParam);
  --q.sendDepth;
  return result;
}

void purgeWindowMessages(uint32_t window) {
  std::deque<MSG>& posted = queue().posted;
  for (auto it = posted.begin(); it != posted.end();) {
    if (handleValue(it->hwnd) == window)
      it = posted.erase(it);
    else
      ++it;
  }
}

void killWindowTimers(uint32_t window) {
  std::vector<Timer>& timers = queue().timers;
  for (size_t i = 0; i < timers.size();) {
    if (timers[i].window == window)
      timers.erase(timers.begin() + static_cast<long>(i));
    else
      ++i;
  }
}

bool nextTimerDue(DWORD& due) {
  std::vector<Timer>& timers = queue().timers;
  if (timers.empty()) return false;
  DWORD now = GetTickCount();
  int32_t best = clockDistance(now, timers.front().due);
  for (const Timer& t : timers) best = std::min(best, clockDistance(now, t.due));
  due = now + static_cast<DWORD>(std::max(best, 0));
  return true;
}

size_t postedMessageCount() { return queue().posted.size(); }

void resetMessageQueue() {
  Queue& q = queue();
  q.posted.clear();
  q.timers.clear();
  q.quit = false;
  q.quitCode = 0;
}

}  // namespace win

using namespace win;

extern "C" {

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    std::vector<uint32_t> top = desktop().children;
    for (uint32_t t : top) sendMessage(t, message, wParam, lParam);
    return 0;
  }
  if (lookupWindow(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return sendMessage(handleValue(window), message, wParam, lParam);
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    std::vector<uint32_t> top = desktop().children;
    for (uint32_t t : top) post(t, message, wParam, lParam);
    return TRUE;
  }
  if (window == nullptr) return post(0, message, wParam, lParam) ? TRUE : FALSE;
  if (lookupWindow(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return post(handleValue(window), message, wParam, lParam) ? TRUE : FALSE;
}

BOOL WINAPI PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
  if (thread != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return post(0, message, wParam, lParam) ? TRUE : FALSE;
}

void WINAPI PostQuitMessage(int exitCode) {
  Queue& q = queue();
  q.quit = true;
  q.quitCode = exitCode;
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
  if (message == nullptr) return FALSE;
  MessageFilter filter = filterOf(window, first, last);
  bool take = (remove & PM_REMOVE) != 0;
  for (int round = 0; round < 2; ++round) {
    if (peekOnce(*message, filter, take)) {
      if (take) noteRetrieved(*message);
      return TRUE;
    }
    // A scripted user answers a poll as it answers a wait.
    if (round == 0 && !(scriptDriven() && waitForInput(false))) break;
  }
  return FALSE;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return -1;
  MessageFilter filter = filterOf(window, first, last);
  for (int round = 0; round < kMaxIdleRounds; ++round) {
    if (peekOnce(*message, filter, true)) {
      noteRetrieved(*message);
      return message->message == WM_QUIT ? FALSE : TRUE;
    }
    if (!waitForInput(true)) break;
  }
  // Nothing can come that passes the filter: fail rather than hang.
  SetLastError(ERROR_INVALID_PARAMETER);
  return -1;
}

BOOL WINAPI WaitMessage(void) {
  MSG m;
  MessageFilter all;
  for (int round = 0; round < kMaxIdleRounds; ++round) {
    if (peekOnce(m, all, false)) return TRUE;
    if (!waitForInput(true)) return FALSE;
  }
  return FALSE;
}

LONG WINAPI GetMessageTime(void) { return static_cast<LONG>(queue().lastTime); }

DWORD WINAPI GetMessagePos(void) {
  POINT p = queue().lastPoint;
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  if (message->message == WM_TIMER && message->lParam != 0) {
    // Only a procedure the application set on a live timer is called.
    for (const Timer& t : queue().timers) {
      if (reinterpret_cast<LPARAM>(t.procedure) == message->lParam && t.id == message->wParam &&
          t.window == handleValue(message->hwnd)) {
        t.procedure(message->hwnd, WM_TIMER, message->wParam, GetTickCount());
        return 0;
      }
    }
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  Window* w = lookupWindow(message->hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return sendMessage(handleValue(message->hwnd), message->message, message->wParam, message->lParam);
}

BOOL WINAPI InSendMessage(void) { return FALSE; }  // one thread: nothing comes from another

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  uint32_t hwnd = 0;
  if (window != nullptr) {
    if (lookupWindow(window) == nullptr) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    hwnd = handleValue(window);
  }
  if (elapse < kMinimumTimer) elapse = kMinimumTimer;
  if (elapse > 0x7FFFFFFFu) elapse = 0x7FFFFFFFu;
  Queue& q = queue();
  if (hwnd == 0) {
    // A thread timer keeps the id it was given when that names one of its
    // timers, else gets a new one.
    bool known = false;
    for (const Timer& t : q.timers) known = known || (t.window == 0 && t.id == id && id != 0);
    if (!known) {
      do {
        id = q.nextTimerId++;
        if (q.nextTimerId > 0x7FFF) q.nextTimerId = 1;
        known = false;
        for (const Timer& t : q.timers) known = known || (t.window == 0 && t.id == id);
      } while (known);
    }
  }
  DWORD due = GetTickCount() + elapse;
  for (Timer& t : q.timers) {
    if (t.window == hwnd && t.id == id) {
      t.elapse = elapse;
      t.due = due;
      t.procedure = procedure;
      return hwnd == 0 ? id : 1;
    }
  }
  if (q.timers.size() >= kMaxPosted) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return 0;
  }
  q.timers.push_back(Timer{hwnd, id, elapse, due, procedure});
  return hwnd == 0 ? id : (id != 0 ? id : 1);
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  std::vector<Timer>& timers = queue().timers;
  uint32_t hwnd = handleValue(window);
  for (size_t i = 0; i < timers.size(); ++i) {
    if (timers[i].window == hwnd && timers[i].id == id) {
      timers.erase(timers.begin() + static_cast<long>(i));
      // A WM_TIMER already in hand is simply never made again.
      return TRUE;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // extern "C"
