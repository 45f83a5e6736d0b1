/*
 * The message pump inside GetNextEvent, WaitNextEvent and EventAvail: it
 * takes Windows messages, translates keys and accelerators and dispatches
 * them (so that the window procedure posts Toolbox events), then searches
 * the queue, and synthesises activate and update events from window state
 * when nothing queued matches. Also the pump hooks and TBX_PlayBack.
 */
#include "events/event_state.h"
#include "windows/window_records.h"
#include "session/session.h"
#include "session/subsystems.h"
#include "session/traps.h"

namespace tbx {
namespace {

// Sleeps are taken in whole steps of the old 55 ms timer; the rest is carried.
constexpr int16_t kSleepStepMs = 55;
// From this sleep on the pump waits in GetMessageA on a timer of its own.
constexpr uint32_t kLongSleepMs = 251;
constexpr uint32_t kMaxSleepMs = 0x7F00;  // 32512
constexpr UInt32 kMillisecondsPerTick = 16;
// Longest slice a short sleep waits before looking at the queue again.
constexpr DWORD kShortWaitSliceMs = 16;

bool pumpTimerMessage(const MSG& msg) {
  const EventState& s = eventState();
  return msg.hwnd == nullptr && s.sleepTimerPeriod > 0 && s.sleepTimer != 0 && msg.wParam == s.sleepTimer;
}

void killSleepTimer() {
  EventState& s = eventState();
  if (s.sleepTimer != 0) KillTimer(nullptr, s.sleepTimer);
  s.sleepTimer = 0;
  s.sleepTimerPeriod = -1;
}

void startSleepTimer(uint32_t sleepMs) {
  EventState& s = eventState();
  if (static_cast<int32_t>(sleepMs) == s.sleepTimerPeriod && s.sleepTimer != 0) return;
  killSleepTimer();
  UINT_PTR id = SetTimer(nullptr, 0, sleepMs, nullptr);
  if (id != 0) {
    s.sleepTimer = id;
    s.sleepTimerPeriod = static_cast<int32_t>(sleepMs);
  }
}

BOOL peekMessage(MSG* msg, UINT remove) {
  const EventState& s = eventState();
  if (s.peekProcedure != nullptr) return s.peekProcedure(msg, nullptr, 0, 0, remove);
  return PeekMessageA(msg, nullptr, 0, 0, remove);
}

// Hands one message taken by the pump on, as the window procedure expects.
void processMessage(MSG& msg) {
  EventState& s = eventState();
  if (msg.message == WM_QUIT) {
    s.quitSeen = true;
    return;
  }
  storeGlobal<UInt32>(kSlotTicks, (msg.time >> 4) & kTickMask);
  setMouseLocation(msg.pt.x, msg.pt.y);
  if (s.messageHook != nullptr && !s.messageHook(msg.hwnd, &msg)) return;
  UINT m = msg.message;
  if (m >= WM_MOUSEFIRST && m <= WM_MBUTTONDBLCLK) {
    if (m == WM_MOUSEMOVE && s.captureCount != 0) return;
  } else if (m == WM_SETCURSOR || m == WM_NCHITTEST) {
    if (s.captureCount != 0) return;
  } else if (m == WM_TIMER) {
    // Only the pump's own timer ends here; the application's timers go on.
    if (pumpTimerMessage(msg)) {
      killSleepTimer();
      return;
    }
  } else if (m >= WM_KEYDOWN && m <= WM_KEYLAST) {
    const TBX_SessionBlock& block = sessionBlock();
    if (!modalDialogUp()) {
      if (sessionFlag(kSessionMDI) && block.hwndMDIClient != nullptr &&
          TranslateMDISysAccel(block.hwndMDIClient, &msg))
        return;
      if (block.hAccel != nullptr && TranslateAcceleratorA(block.hwndMain, block.hAccel, &msg)) return;
    }
    if (msg.hwnd != nullptr && msg.hwnd == block.hwndMDIClient) msg.hwnd = block.hwndMain;
    TranslateMessage(&msg);
  }
  DispatchMessageA(&msg);
}

// Algorithms of synthesis: an activate event from CurActivate/CurDeactive,
// else an update event for the first window with something to draw.
bool synthesise(EventMask mask) {
  EventState& s = eventState();
  EvQEl& out = s.synthesised;
  if ((mask & activMask) != 0) {
    auto current = loadGlobal<GrafPtr>(kSlotCurActivate);
    auto deactive = loadGlobal<GrafPtr>(kSlotCurDeactive);
    if (current == nullptr && deactive != nullptr && deactive == frontWindow()) deactive = nullptr;
    if (deactive != nullptr && deactive == current) deactive = current = nullptr;
    storeGlobal<GrafPtr>(kSlotCurActivate, current);
    storeGlobal<GrafPtr>(kSlotCurDeactive, deactive);
    GrafPtr window = nullptr;
    UInt16 flag = 0;
    if (deactive != nullptr) {
      window = deactive;
    } else if (current != nullptr) {
      if (!windowVisible(current)) {
        storeGlobal<GrafPtr>(kSlotCurActivate, nullptr);
      } else {
        window = current;
        flag = activeFlag;
      }
    }
    if (window != nullptr) {
      out.evtQWhat = activateEvt;
      out.evtQMessage = windowEventMessage(window);
      out.evtQWhen = loadGlobal<UInt32>(kSlotTicks);
      out.evtQWhere = s.mouse;
      out.evtQModifiers = static_cast<UInt16>(s.modifiers | flag);
      s.synthesisedWindow = window;
      return true;
    }
    s.pendingMask &= static_cast<UInt16>(~activMask);
  }
  if ((mask & updateMask) != 0) {
    for (GrafPtr w = firstWindow(); w != nullptr; w = nextWindow(w)) {
      if (!windowVisible(w) || !windowNeedsUpdate(w) || !TBX_TestUpdate(w, true)) continue;
      out.evtQWhat = updateEvt;
      out.evtQMessage = windowEventMessage(w);
      out.evtQWhen = loadGlobal<UInt32>(kSlotTicks);
      out.evtQWhere = s.mouse;
      out.evtQModifiers = s.modifiers;
      s.synthesisedWindow = w;
      return true;
    }
    s.pendingMask &= static_cast<UInt16>(~updateMask);
  }
  return false;
}

void fillRecord(EventRecord* record, const EvQEl& e) {
  record->what = e.evtQWhat;
  record->message = e.evtQMessage;
  record->when = e.evtQWhen;
  record->where = e.evtQWhere;
  record->modifiers = e.evtQModifiers;
}

// One step of GetNextEvent or WaitNextEvent (sleep in milliseconds).
Boolean eventLoopStep(EventMask mask, EventRecord* theEvent, uint32_t sleepMs) {
  EventState& s = eventState();
  EventRecord scratch;
  EventRecord* record = theEvent != nullptr ? theEvent : &scratch;
  if (s.quitSeen) {
    // The quit command is posted as a menu choice and taken below like any
    // other event, so the record is always filled.
    s.quitSeen = false;
    TBX_EventMenuSel(-1);
  }
  if (s.captureCount == 0) {
    int32_t& countdown = yieldCountdown();
    if (--countdown < 0) {
      s.removeFlags = PM_REMOVE;
      countdown = systemValue(kSelectorYieldInterval);
    }
  }
  SearchResult found;
  pumpAndSearch(mask, record, sleepMs, &found);
  if (found.queued != nullptr) {
    removeQueueElement(found.queued);
  } else if (found.synthesised && record->what == activateEvt) {
    GrafPtr window = s.synthesisedWindow;
    if (loadGlobal<GrafPtr>(kSlotCurDeactive) == window)
      storeGlobal<GrafPtr>(kSlotCurDeactive, nullptr);
    else if (loadGlobal<GrafPtr>(kSlotCurActivate) == window)
      storeGlobal<GrafPtr>(kSlotCurActivate, nullptr);
    if (loadGlobal<GrafPtr>(kSlotCurDeactive) == nullptr && loadGlobal<GrafPtr>(kSlotCurActivate) == nullptr)
      s.pendingMask &= static_cast<UInt16>(~activMask);
  }
  // NOT YET: the hidden information dialog asked for by its key sequence is
  // shown on a null event, and a mouseDown closes the dropped-down list of
  // a dialog's combo box; both come with the Dialog Manager.
  return record->what != nullEvent;
}

}  // namespace

Boolean getNextEventRoutine(EventMask mask, EventRecord* theEvent) { return eventLoopStep(mask, theEvent, 0); }

uint32_t sleepTicksToMilliseconds(UInt32 ticks) {
  if (ticks == 0) return 0;
  // Waits just below 2047 ticks would pass the cap when multiplied.
  if (ticks >= kMaxSleepMs / kMillisecondsPerTick) return kMaxSleepMs;
  uint32_t ms = ticks * kMillisecondsPerTick;
  return ms < kMaxSleepMs ? ms : kMaxSleepMs;
}

Boolean waitNextEventRoutine(EventMask mask, EventRecord* theEvent, UInt32 sleep, RgnHandle) {
  return eventLoopStep(mask, theEvent, sleepTicksToMilliseconds(sleep));
}

Boolean eventAvailRoutine(EventMask mask, EventRecord* theEvent) {
  EventRecord scratch;
  EventRecord* record = theEvent != nullptr ? theEvent : &scratch;
  SearchResult found;
  return pumpAndSearch(mask, record, 0, &found) ? 1 : 0;
}

bool pumpAndSearch(EventMask mask, EventRecord* record, uint32_t sleepMs, SearchResult* result) {
  EventState& s = eventState();
  DWORD start = 0;
  if (sleepMs != 0) {
    if (s.captureCount == 0) s.removeFlags = PM_REMOVE;
    int16_t rest = static_cast<int16_t>(sleepMs % kSleepStepMs);
    sleepMs -= static_cast<uint32_t>(rest);
    s.sleepRemainder = static_cast<int16_t>(s.sleepRemainder + rest);
    if (s.sleepRemainder > kSleepStepMs) {
      s.sleepRemainder = static_cast<int16_t>(s.sleepRemainder - kSleepStepMs);
      sleepMs += kSleepStepMs;
    }
    if (sleepMs != 0) start = GetTickCount();
  }
  bool seen = false;
  for (;;) {
    bool lastPass = s.pendingMask != 0;
    bool took = false;
    bool waited = false;
    MSG msg{};
    if (s.captureCount != 0 || seen || s.pendingMask != 0 || sleepMs < kLongSleepMs) {
      took = peekMessage(&msg, s.removeFlags) != FALSE;
    } else {
      startSleepTimer(sleepMs);
      took = GetMessageA(&msg, nullptr, 0, 0) != FALSE || msg.message == WM_QUIT;
      waited = true;
    }
    if (took) {
      processMessage(msg);
    } else if (sleepMs != 0 && !waited) {
      DWORD elapsed = GetTickCount() - start;
      if (elapsed < sleepMs) {
        DWORD remaining = sleepMs - elapsed;
        // Waiting in slices keeps a headless run (and a manual clock) moving.
        Sleep(remaining < kShortWaitSliceMs ? remaining : kShortWaitSliceMs);
      }
    }
    if (buttonDown() && (took || !seen)) countVBLTasks();
    if (took) seen = true;
    if (lastPass) break;
    // A sleep bounds the wait: messages that keep coming (timers) do not
    // hold the application past it.
    if (took && sleepMs != 0 && GetTickCount() - start >= sleepMs) break;
    bool sleepLeft = sleepMs != 0 && GetTickCount() - start < sleepMs && !waited;
    if (!took && !sleepLeft) break;
  }
  s.removeFlags = kQuietRemove;
  storeGlobal<UInt8>(kSlotMBState, buttonDown() ? 0 : 1);

  if ((mask & s.pendingMask) != 0) {
    for (auto* e = reinterpret_cast<EvQEl*>(eventQueueHeader().qHead); e != nullptr;
         e = reinterpret_cast<EvQEl*>(e->qLink)) {
      if (e->evtQWhat >= 16 || (mask & (1u << e->evtQWhat)) == 0) continue;
      if (record != nullptr) fillRecord(record, *e);
      if (result != nullptr) result->queued = e;
      return true;
    }
  }
  if ((mask & (updateMask | activMask)) != 0 && --s.synthesisCountdown < 0) {
    bool made = synthesise(mask);
    s.synthesisCountdown = made ? -1 : static_cast<int16_t>(systemValue(kSelectorEventSynthesisInterval));
    if (made) {
      if (record != nullptr) fillRecord(record, s.synthesised);
      if (result != nullptr) result->synthesised = true;
      return true;
    }
  }
  s.pendingMask &= static_cast<UInt16>(~mask);
  if (record != nullptr) {
    record->what = nullEvent;
    record->message = kNullEventMessage;
    record->when = loadGlobal<UInt32>(kSlotTicks);
    record->where = s.mouse;
    record->modifiers = s.modifiers;
  }
  return false;
}

void eventPumpWait(uint32_t timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= timeoutMs) return;
    MSG msg{};
    if (peekMessage(&msg, kQuietRemove)) {
      processMessage(msg);
      continue;
    }
    DWORD remaining = timeoutMs - elapsed;
    Sleep(remaining < kShortWaitSliceMs ? remaining : kShortWaitSliceMs);
  }
}

Boolean getNextEventEntry(EventMask mask, EventRecord* e) {
  return dispatchTrap(Trap::GetNextEvent, getNextEventRoutine, mask, e);
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI Boolean GetNextEvent(EventMask eventMask, EventRecord* theEvent) {
  return getNextEventEntry(eventMask, theEvent);
}

TBXAPI Boolean WaitNextEvent(EventMask eventMask, EventRecord* theEvent, UInt32 sleep, RgnHandle mouseRgn) {
  return dispatchTrap(Trap::WaitNextEvent, waitNextEventRoutine, eventMask, theEvent, sleep, mouseRgn);
}

TBXAPI Boolean EventAvail(EventMask eventMask, EventRecord* theEvent) {
  return dispatchTrap(Trap::EventAvail, eventAvailRoutine, eventMask, theEvent);
}

TBXAPI Boolean OSEventAvail(EventMask mask, EventRecord* theEvent) {
  EventRecord scratch;
  EventRecord* record = theEvent != nullptr ? theEvent : &scratch;
  EventAvail(mask, record);
  return record->what != nullEvent;
}

TBXAPI Boolean GetOSEvent(EventMask mask, EventRecord* theEvent) {
  EventRecord scratch;
  EventRecord* record = theEvent != nullptr ? theEvent : &scratch;
  GetNextEvent(mask, record);
  return record->what != nullEvent;
}

TBXAPI TBX_MessageHookProc TBX_SetMessageHook(TBX_MessageHookProc hook) {
  EventState& s = eventState();
  TBX_MessageHookProc previous = s.messageHookGiven;
  if (s.messageHook != nullptr) freeProcedure(reinterpret_cast<void*>(s.messageHook));
  s.messageHookGiven = hook;
  s.messageHook = reinterpret_cast<TBX_MessageHookProc>(makeProcedure(reinterpret_cast<void*>(hook)));
  return previous;
}

TBXAPI TBX_PeekMessageProc TBX_SetPeekMessageProc(TBX_PeekMessageProc procedure) {
  EventState& s = eventState();
  TBX_PeekMessageProc previous = s.peekProcedureGiven;
  if (s.peekProcedure != nullptr) freeProcedure(reinterpret_cast<void*>(s.peekProcedure));
  s.peekProcedureGiven = procedure;
  s.peekProcedure = reinterpret_cast<TBX_PeekMessageProc>(makeProcedure(reinterpret_cast<void*>(procedure)));
  return previous;
}

TBXAPI SInt16 TBX_PlayBack(SInt16 flag) {
  SInt16 previous = eventState().playBack;
  eventState().playBack = flag;
  return previous;
}

TBXAPI SInt32 OSDispatch(void) {
  reportUnsupported("OSDispatch");
  return 0;
}

TBXAPI OSErr AcceptHighLevelEvent(void*, UInt32*, Ptr, UInt32*) {
  reportUnsupported("AcceptHighLevelEvent");
  return noOutstandingHLE;
}

TBXAPI Boolean GetSpecificHighLevelEvent(void*, void*, OSErr*) {
  reportUnsupported("GetSpecificHighLevelEvent");
  return 0xA0;
}

}  // extern "C"
