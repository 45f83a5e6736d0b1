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
#include <memory>
#include <new>
#include <vector>

#include "user/message_queue.h"

#include "kernel/system_control.h"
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

// Posted messages, oldest first, in a ring that never grows past the cap:
// no allocation per message once the ring exists. The ring's size is a
// power of two so that wrapping is a mask.
class PostedRing {
 public:
  size_t size() const { return count_; }
  // The slot for a new message at the back, or null when the ring is full.
  MSG* pushBack() {
    if (count_ >= kMaxPosted) return nullptr;
    if (slots_ == nullptr) {
      slots_.reset(new (std::nothrow) MSG[kSlots]);
      if (slots_ == nullptr) return nullptr;
    }
    return &slots_[(head_ + count_++) & kMask];
  }
  MSG& at(size_t i) { return slots_[(head_ + i) & kMask]; }
  void popFront() {
    head_ = (head_ + 1) & kMask;
    --count_;
  }
  void eraseAt(size_t i) {
    if (i == 0) return popFront();
    for (size_t k = i; k + 1 < count_; ++k) at(k) = at(k + 1);
    --count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  static constexpr size_t kSlots = 16384;
  static constexpr size_t kMask = kSlots - 1;
  static_assert(kSlots >= kMaxPosted && (kSlots & kMask) == 0);
  std::unique_ptr<MSG[]> slots_;
  size_t head_ = 0, count_ = 0;
};

struct Queue {
  PostedRing posted;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPoint = {0, 0};
  UINT_PTR nextTimerId = 1;
  int sendDepth = 0;
};

Queue* theQueue = nullptr;  // made on first use; lives for the process

Queue& queue() {
  if (theQueue == nullptr) theQueue = new Queue;
  return *theQueue;
}

MSG makeMessage(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m = {};
  m.hwnd = window != 0 ? handleOf(window) : nullptr;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = coarseTickCount();
  m.pt = pointerPosition();
  return m;
}

inline bool post(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG* m = queue().posted.pushBack();
  if (m == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  m->hwnd = window != 0 ? handleOf(window) : nullptr;
  m->message = message;
  m->wParam = wParam;
  m->lParam = lParam;
  m->time = coarseTickCount();
  m->pt = pointerPosition();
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
  for (size_t i = 0; i < q.posted.size(); ++i) {
    const MSG& m = q.posted.at(i);
    if (!filter.takesWindow(handleValue(m.hwnd)) || !filter.takesMessage(m.message)) continue;
    out = m;
    if (remove) q.posted.eraseAt(i);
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

// The WH_GETMESSAGE hooks see what is returned, and may change it.
void showToGetMessageHooks(MSG& m, bool removed) {
  if (hooksInstalled(WH_GETMESSAGE))
    callHooks(WH_GETMESSAGE, HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
}

void noteRetrieved(const MSG& m) {
  Queue& q = queue();
  q.lastTime = m.time;
  q.lastPoint = m.pt;
}

// PostMessageA to every top-level window, or to no window (the thread).
[[gnu::noinline]] BOOL postToAllOrThread(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == nullptr) return post(0, message, wParam, lParam) ? TRUE : FALSE;
  std::vector<uint32_t> top = desktop().children;
  for (uint32_t t : top) post(t, message, wParam, lParam);
  return TRUE;
}

// Every poll but the common one (PeekMessageA), kept out of line so that
// the common one stays small.
[[gnu::noinline]] bool peekFiltered(MSG& message, HWND window, UINT first, UINT last, bool take) {
  MessageFilter filter = filterOf(window, first, last);
  for (int round = 0; round < 2; ++round) {
    if (peekOnce(message, filter, take)) {
      if (take) noteRetrieved(message);
      showToGetMessageHooks(message, take);
      return true;
    }
    // A scripted user answers a poll as it answers a wait; a display takes
    // what its user did meanwhile.
    if (round == 0 && !((scriptDriven() || inputWaiterAttached()) && waitForInput(false))) break;
  }
  return false;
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
  if (hooksInstalled(WH_CALLWNDPROC)) {
    CWPSTRUCT sent{lParam, wParam, message, handleOf(window)};
    callHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&sent));
    // The hook may have destroyed the window.
    if ((w = lookupWindow(window)) == nullptr || w->procedure == nullptr) return 0;
  }
  WNDPROC procedure = w->procedure;
  Queue& q = queue();
  ++q.sendDepth;
  LRESULT result = procedure(handleOf(window), message, wParam, lParam);
  --q.sendDepth;
  return result;
}

void purgeWindowMessages(uint32_t window) {
  PostedRing& posted = queue().posted;
  size_t kept = 0;
  for (size_t i = 0; i < posted.size(); ++i)
    if (handleValue(posted.at(i).hwnd) != window) posted.at(kept++) = posted.at(i);
  while (posted.size() > kept) posted.eraseAt(posted.size() - 1);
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
  DWORD now = GetTickCount();
  bool found = false;
  int32_t best = 0;
  // A timer already due was left by the caller's filter: waiting for it
  // would wait for nothing.
  for (const Timer& t : queue().timers) {
    int32_t ahead = clockDistance(now, t.due);
    if (ahead <= 0 || (found && ahead >= best)) continue;
    best = ahead;
    found = true;
  }
  if (found) due = now + static_cast<DWORD>(best);
  return found;
}

bool quitPending() { return queue().quit; }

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
  if (window == HWND_BROADCAST || window == nullptr) return postToAllOrThread(window, message, wParam, lParam);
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
  Queue& q = queue();
  if (window == nullptr && (first | last) == 0 && (remove & PM_REMOVE) != 0 && q.posted.size() != 0) {
    // The common poll: no filter, a posted message waiting, which comes
    // before anything else the queue could make.
    const MSG& front = q.posted.at(0);
    *message = front;
    q.lastTime = front.time;
    q.lastPoint = front.pt;
    q.posted.popFront();
    showToGetMessageHooks(*message, true);
    return TRUE;
  }
  return peekFiltered(*message, window, first, last, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return -1;
  MessageFilter filter = filterOf(window, first, last);
  for (int round = 0; round < kMaxIdleRounds; ++round) {
    if (peekOnce(*message, filter, true)) {
      noteRetrieved(*message);
      showToGetMessageHooks(*message, true);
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
  if (w == nullptr || w->procedure == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return w->procedure(message->hwnd, message->message, message->wParam, message->lParam);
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
