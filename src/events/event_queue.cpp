/*
 * The event queue: 32 elements owned by the library, linked from the
 * EventQueue header in posting order, and the calls that post, flush and
 * look at it (PostEvent, PPostEvent, FlushEvents, SetEventMask, GetEvQHdr).
 * The pending-event mask beside the queue lets a search skip the walk.
 */
#include <cstring>

#include "OSUtils.h"
#include "events/event_state.h"
#include "session/session.h"
#include "session/subsystems.h"

namespace tbx {
namespace {

constexpr UInt16 kSynthesisHints = updateMask | activMask;

// Codes of 16 and above give 0, so they never match a mask and never set a pending bit; mouseDown
// (1), for example, gives 0x0002.
UInt16 maskBit(EventKind what) { return what < 16 ? static_cast<UInt16>(1u << what) : 0; }

EvQEl* headElement() { return reinterpret_cast<EvQEl*>(eventQueueHeader().qHead); }
EvQEl* nextElement(EvQEl* element) { return reinterpret_cast<EvQEl*>(element->qLink); }

UInt16 systemEventMask() { return loadGlobal<UInt16>(kSlotSysEvtMask); }

// Posting appends at the tail, so the head is always the oldest element; stops early once the
// queue is empty.
void removeOldest(int n) {
  for (int i = 0; i < n && headElement() != nullptr; ++i) removeQueueElement(headElement());
}

// Removes from the Windows queue the messages that stand for the events of
// `mask`, so that a flushed event does not come back from its message.
void flushWindowsMessages(EventMask mask) {
  struct Range {
    UINT first, last;
  };
  Range ranges[6];
  int n = 0;
  bool down = (mask & mDownMask) != 0, up = (mask & mUpMask) != 0;
  // With both kinds, one range from WM_LBUTTONDOWN to WM_MBUTTONDBLCLK also takes the double-click
  // messages; with only one kind, just its three single-button messages go and double-clicks stay.
  if (down && up) {
    ranges[n++] = {WM_LBUTTONDOWN, WM_MBUTTONDBLCLK};
  } else if (down) {
    ranges[n++] = {WM_LBUTTONDOWN, WM_LBUTTONDOWN};
    ranges[n++] = {WM_RBUTTONDOWN, WM_RBUTTONDOWN};
    ranges[n++] = {WM_MBUTTONDOWN, WM_MBUTTONDOWN};
  } else if (up) {
    ranges[n++] = {WM_LBUTTONUP, WM_LBUTTONUP};
    ranges[n++] = {WM_RBUTTONUP, WM_RBUTTONUP};
    ranges[n++] = {WM_MBUTTONUP, WM_MBUTTONUP};
  }
  MSG msg;
  for (int i = 0; i < n; ++i)
    while (PeekMessageA(&msg, nullptr, ranges[i].first, ranges[i].last, PM_REMOVE)) {
    }
  bool keyDowns = (mask & keyDownMask) != 0, keyUps = (mask & keyUpMask) != 0;
  // Both kinds: the whole WM_KEYDOWN to WM_KEYLAST range goes, character messages included.
  if (keyDowns && keyUps) {
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYLAST, PM_REMOVE)) {
    }
    return;
  }
  if (!keyDowns && !keyUps) return;
  // One kind only: its plain and system key message go; the four character messages below are
  // removed whichever kind it is.
  const UINT downOrUp[2] = {keyDowns ? static_cast<UINT>(WM_KEYDOWN) : static_cast<UINT>(WM_KEYUP),
                            keyDowns ? static_cast<UINT>(WM_SYSKEYDOWN) : static_cast<UINT>(WM_SYSKEYUP)};
  const UINT characters[4] = {WM_CHAR, WM_DEADCHAR, WM_SYSCHAR, WM_SYSDEADCHAR};
  for (UINT m : downOrUp)
    while (PeekMessageA(&msg, nullptr, m, m, PM_REMOVE)) {
    }
  for (UINT m : characters)
    while (PeekMessageA(&msg, nullptr, m, m, PM_REMOVE)) {
    }
}

}  // namespace

EventState& eventState() {
  static EventState instance;  // zero-initialised; eventQueueReset fills it
  return instance;
}

QHdr& eventQueueHeader() { return *static_cast<QHdr*>(globalSlot(kSlotEventQueue)); }

void removeQueueElement(EvQEl* element) {
  EventState& s = eventState();
  QHdr& header = eventQueueHeader();
  EvQEl* previous = nullptr;
  // The list is singly linked, so the walk from the head finds the predecessor; an element not in
  // the queue is left alone.
  for (EvQEl* e = headElement(); e != nullptr; previous = e, e = nextElement(e)) {
    if (e != element) continue;
    if (previous == nullptr)
      header.qHead = e->qLink;
    else
      previous->qLink = e->qLink;
    if (header.qTail == reinterpret_cast<QElemPtr>(e)) header.qTail = reinterpret_cast<QElemPtr>(previous);
    e->qLink = nullptr;
    // Marking the element free returns it to the pool that postEventRecord scans.
    e->qType = kElementFree;
    --s.count;
    // Bits are not cleared on single removals, so pendingMask may name codes no longer queued (a
    // search then walks and finds nothing); only an empty queue clears the queued codes, keeping
    // the update and activate hints, which are synthesised rather than queued.
    if (s.count == 0) {
      header.qHead = nullptr;
      header.qTail = nullptr;
      s.pendingMask &= kSynthesisHints;
    }
    return;
  }
}

EvQEl* postEventRecord(const EventRecord& event) {
  EventState& s = eventState();
  // KeyUp is checked here as well as in PPostEvent, because postCurrentEvent and postFrameAction
  // reach this without the mask test.
  if (event.what == keyUp && (systemEventMask() & keyUpMask) == 0) return nullptr;
  // With 32 queued, the 8 oldest are dropped (and the system beeps unless the session is quiet)
  // before the new event goes in.
  if (s.count >= kEventQueueSize) {
    removeOldest(kEventsDiscardedWhenFull);
    if (!sessionFlag(kSessionQuiet)) SysBeep(1);
  }
  EvQEl* element = nullptr;
  // The first free slot in array order is taken; slot order has nothing to do with queue order.
  for (EvQEl& e : s.elements)
    if (e.qType == kElementFree) {
      element = &e;
      break;
    }
  if (element == nullptr) return nullptr;
  QHdr& header = eventQueueHeader();
  if (header.qTail != nullptr)
    reinterpret_cast<EvQEl*>(header.qTail)->qLink = reinterpret_cast<QElemPtr>(element);
  else
    header.qHead = reinterpret_cast<QElemPtr>(element);
  header.qTail = reinterpret_cast<QElemPtr>(element);
  element->qLink = nullptr;
  element->qType = kElementQueued;
  element->evtQWhat = event.what;
  element->evtQMessage = event.message;
  element->evtQWhen = event.when;
  element->evtQWhere = event.where;
  element->evtQModifiers = event.modifiers;
  ++s.count;
  s.pendingMask |= maskBit(event.what);
  return element;
}

EvQEl* postCurrentEvent(EventKind what, UInt32 message) {
  EventState& s = eventState();
  // The key code is bits 8 to 15 of the message: 0x00002461 gives 0x24.
  if (what == keyDown || what == autoKey) s.lastKeyCode = static_cast<uint8_t>((message & keyCodeMask) >> 8);
  EventRecord event{what, message, loadGlobal<UInt32>(kSlotTicks), s.mouse, s.modifiers};
  return postEventRecord(event);
}

void postFrameAction(FrameAction action) {
  EventState& s = eventState();
  // Point is {v, h}: Grow (5) is posted with v = -5, h = -1, the form the tail test below
  // recognises.
  EventRecord event{mouseDown, 0, loadGlobal<UInt32>(kSlotTicks),
                    Point{static_cast<short>(-static_cast<int16_t>(action)), -1}, s.modifiers};
  // A drag request at the tail stays the newest: the new action goes in its
  // place and the drag is posted again behind it.
  auto* tail = reinterpret_cast<EvQEl*>(eventQueueHeader().qTail);
  if (tail != nullptr && tail->evtQWhat == mouseDown && tail->evtQWhere.h == -1 &&
      tail->evtQWhere.v == -static_cast<int16_t>(FrameAction::Drag) && action != FrameAction::Drag) {
    // The drag is copied first because removing its element frees it for reuse.
    EventRecord drag{tail->evtQWhat, tail->evtQMessage, tail->evtQWhen, tail->evtQWhere, tail->evtQModifiers};
    removeQueueElement(tail);
    postEventRecord(event);
    postEventRecord(drag);
    return;
  }
  postEventRecord(event);
}

void requestSynthesis(EventMask kind) {
  EventState& s = eventState();
  s.pendingMask |= kind & kSynthesisHints;
  // At -1 the next search decrements it to -2 and synthesises at once instead of waiting out the
  // interval.
  s.synthesisCountdown = -1;
}

void eventQueueReset() {
  EventState& s = eventState();
  QHdr& header = eventQueueHeader();
  header.qFlags = 0;
  header.qHead = nullptr;
  header.qTail = nullptr;
  for (EvQEl& e : s.elements) {
    std::memset(&e, 0, sizeof e);
    // Free slots are told apart by qType alone, so each must be marked after the memset.
    e.qType = kElementFree;
  }
  s.count = 0;
  s.pendingMask = 0;
  std::memset(&s.synthesised, 0, sizeof s.synthesised);
  s.synthesisCountdown = -1;
  if (s.sleepTimerPeriod > 0 && s.sleepTimer != 0) KillTimer(nullptr, s.sleepTimer);
  s.sleepTimer = 0;
  s.sleepTimerPeriod = -1;
  s.sleepRemainder = 0;
  s.removeFlags = kQuietRemove;
  s.quitSeen = false;
  s.stillDownPolls = 0;
  // btnState set means the button is up, since buttonDown tests that bit clear.
  s.modifiers = btnState;
  s.mouse = Point{0, 0};
  refreshTicks();
  resetTranslationState();
}

}  // namespace tbx

using namespace tbx;

extern "C" {

TBXAPI OSErr PPostEvent(EventKind eventCode, UInt32 eventMsg, EvQElPtr* qEl) {
  // Cleared first so that a caller sees null when the mask refuses the event.
  if (qEl != nullptr) *qEl = nullptr;
  // Codes wrap at 32 and the mask is 16 bits: code 33 tests bit 1 (mouseDown's), while code 20
  // tests a bit the mask cannot have and is refused.
  if ((systemEventMask() & (1u << (eventCode % 32))) == 0) return evtNotEnb;
  EvQEl* element = postCurrentEvent(eventCode, eventMsg);
  if (qEl != nullptr) *qEl = element;
  // No element could be taken: reported as the mask refusal is, with 1.
  return element == nullptr ? static_cast<OSErr>(evtNotEnb) : static_cast<OSErr>(noErr);
}

TBXAPI OSErr PostEvent(EventKind eventNum, UInt32 eventMsg) { return PPostEvent(eventNum, eventMsg, nullptr); }

// The first element whose code is in stopMask ends the flush; elements behind it stay, and the
// Windows messages are then not flushed.
TBXAPI void FlushEvents(EventMask whichMask, EventMask stopMask) {
  bool restart = true;
  while (restart) {
    restart = false;
    for (EvQEl* e = headElement(); e != nullptr; e = nextElement(e)) {
      if ((maskBit(e->evtQWhat) & stopMask) != 0) return;
      if ((maskBit(e->evtQWhat) & whichMask) != 0) {
        // Removal nulls the element's link, so the walk starts again from the head.
        removeQueueElement(e);
        restart = true;
        break;
      }
    }
  }
  flushWindowsMessages(whichMask);
}

// PPostEvent and postEventRecord's keyUp test read this global at each post.
TBXAPI void SetEventMask(EventMask theMask) { storeGlobal<UInt16>(kSlotSysEvtMask, theMask); }

TBXAPI QHdrPtr GetEvQHdr(void) { return &eventQueueHeader(); }

}  // extern "C"
