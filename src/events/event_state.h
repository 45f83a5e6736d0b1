/*
 * The Event Manager's private state, shared by the files of src/events: the
 * 32-element queue and its bookkeeping, the current modifier word and mouse
 * location, the pump's countdowns and sleep timer, the capture count, and
 * the state the translation calls keep between messages.
 */
#ifndef TBX_EVENTS_EVENT_STATE_H
#define TBX_EVENTS_EVENT_STATE_H

#include <cstdint>

#include "Events.h"
#include "Retrace.h"
#include "TBXLib.h"

namespace tbx {

constexpr int kEventQueueSize = 32;
constexpr int kEventsDiscardedWhenFull = 8;
constexpr SInt16 kElementFree = -1;
constexpr SInt16 kElementQueued = 1;
constexpr UInt16 kEveryEventButKeyUp = 0xFFEF;
constexpr UInt32 kNullEventMessage = 0xFFFFFFFF;
// Session flags of right-button clicks: posted with controlKey, or posted
// plainly; with neither a right click posts nothing.
constexpr UInt32 kSessionRightButtonControlKey = 0x00000800;
constexpr UInt32 kSessionRightButtonPlain = 0x00000400;
constexpr UINT kQuietRemove = PM_REMOVE | PM_NOYIELD;

// Part codes of the coded mouse-downs (v = -code, h = -1) that stand for
// actions Windows took itself.
enum class FrameAction : int16_t {
  MenuBar = 1,
  Drag = 4,
  Grow = 5,
  GoAway = 6,
  ZoomIn = 7,
  ZoomOut = 8,
};

struct EventState {
  EvQEl elements[kEventQueueSize];
  SInt16 count;
  UInt16 pendingMask;  // codes queued, plus update and activate hints
  EvQEl synthesised;   // never linked into the queue
  GrafPtr synthesisedWindow;

  int16_t synthesisCountdown;
  int32_t sleepTimerPeriod;  // -1: none
  UINT_PTR sleepTimer;
  int16_t sleepRemainder;
  UINT removeFlags;
  bool quitSeen;
  int16_t captureCount;
  int16_t stillDownPolls;

  UInt16 modifiers;
  Point mouse;  // screen coordinates

  TBX_MessageHookProc messageHook;          // made callable
  TBX_MessageHookProc messageHookGiven;     // as the application passed it
  TBX_PeekMessageProc peekProcedure;
  TBX_PeekMessageProc peekProcedureGiven;
  SInt16 playBack;

  VBLTask* vblHead;
  VBLTask* vblTail;

  // Translation state.
  bool rightButton;
  bool applicationActive;
  bool keyDownProcessed;
  bool altGrPending;
  bool deadKeyPending;
  SInt16 lastCommand;
  HWND lastCursorWindow;
  UInt32 lastCursorTicks;
  HWND savedFocus;
  GrafPtr goAwayWindow;
  GrafPtr zoomWindow;
  GrafPtr dragWindow;
  GrafPtr frontBeforeDrag;
  GrafPtr resizedWindow;  // inGrow posted, not yet taken by GrowWindow
  SInt32 mdiDefaultState;
  bool simulatingClick;
  uint8_t lastKeyCode;  // of the last keyDown or autoKey posted
};

EventState& eventState();

// The event queue header, as the EventQueue global shows it.
QHdr& eventQueueHeader();

// Posts an event (`when`, `where` and `modifiers` given); the element used,
// or null when the event was dropped.
EvQEl* postEventRecord(const EventRecord& event);
// Posts `what` with `message`, the current Ticks, mouse location and modifiers.
EvQEl* postCurrentEvent(EventKind what, UInt32 message);
// Posts the coded mouse-down of an action Windows took.
void postFrameAction(FrameAction action);
void removeQueueElement(EvQEl* element);

// One pass of the pump and the search; true when `record` (if given) got a
// queued or synthesised event. `found` receives the queue element, or null
// for a synthesised event.
struct SearchResult {
  EvQEl* queued = nullptr;
  bool synthesised = false;
};
// WaitNextEvent's sleep in milliseconds, capped at 32512.
uint32_t sleepTicksToMilliseconds(UInt32 ticks);

bool pumpAndSearch(EventMask mask, EventRecord* record, uint32_t sleepMs, SearchResult* result);

// Marks update and activate hints so that the next search synthesises.
void requestSynthesis(EventMask kind);

// The vertical-blanking tasks count down once.
void countVBLTasks();

// Ticks read now and written to the Ticks global.
UInt32 refreshTicks();
void setMouseLocation(int32_t x, int32_t y);
// The Macintosh key code of the last keyDown or autoKey event posted
// (MenuKey tells function keys apart by it).
inline uint8_t lastKeyCode() { return eventState().lastKeyCode; }
inline bool buttonDown() { return (eventState().modifiers & btnState) == 0; }
inline void setModifier(UInt16 bits, bool on) {
  EventState& s = eventState();
  s.modifiers = static_cast<UInt16>(on ? (s.modifiers | bits) : (s.modifiers & ~bits));
}

// Capture count changes shared by VInstall and the capture calls.
void raiseCapture(HWND window);
void lowerCapture();

// The translation state back to its start (session start).
void resetTranslationState();

}  // namespace tbx

#endif
