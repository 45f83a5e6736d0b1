/*
 * Events.h: the Event Manager: the event record, the event queue and its
 * elements, event codes, masks and modifier bits, and the calls that take,
 * post and flush events and read the mouse and keyboard.
 */
#ifndef TBX_EVENTS_H
#define TBX_EVENTS_H

#include "MacTypes.h"
#include "Quickdraw.h"

TBX_EXTERN_C_BEGIN

/* Event codes. */
enum {
  nullEvent = 0,
  mouseDown = 1,
  mouseUp = 2,
  keyDown = 3,
  keyUp = 4,
  autoKey = 5,
  updateEvt = 6,
  diskEvt = 7,
  activateEvt = 8,
  osEvt = 15,
  kHighLevelEvent = 23
};

/* Event masks: bit n stands for event code n. */
enum {
  mDownMask = 0x0002,
  mUpMask = 0x0004,
  keyDownMask = 0x0008,
  keyUpMask = 0x0010,
  autoKeyMask = 0x0020,
  updateMask = 0x0040,
  diskMask = 0x0080,
  activMask = 0x0100,
  highLevelEventMask = 0x0400,
  osMask = 0x8000,
  everyEvent = 0xFFFF
};

/* Modifier bits. */
enum {
  activeFlag = 0x0001,
  btnState = 0x0080,
  cmdKey = 0x0100,
  shiftKey = 0x0200,
  alphaLock = 0x0400,
  optionKey = 0x0800,
  controlKey = 0x1000
};

/* Parts of a key event's message, and of a suspend or resume event's. */
enum {
  charCodeMask = 0x000000FF,
  keyCodeMask = 0x0000FF00,
  suspendResumeMessage = 0x01,
  mouseMovedMessage = 0xFA,
  resumeFlag = 1,
  convertClipboardFlag = 2
};

#define osEvtMessageMask 0xFF000000UL

/* AcceptHighLevelEvent with nothing to accept. */
enum { noOutstandingHLE = -608 };

typedef UInt16 EventKind;
typedef UInt16 EventMask;
typedef UInt16 EventModifiers;

#pragma pack(push, 2)

typedef struct EventRecord {
  EventKind what;
  UInt32 message;
  UInt32 when;
  Point where;
  EventModifiers modifiers;
} EventRecord;

/* One element of the event queue. */
typedef struct EvQEl {
  QElemPtr qLink;
  SInt16 qType;
  EventKind evtQWhat;
  UInt32 evtQMessage;
  UInt32 evtQWhen;
  Point evtQWhere;
  EventModifiers evtQModifiers;
} EvQEl;
typedef EvQEl* EvQElPtr;

#pragma pack(pop)

/* Bit (k mod 8) of byte (k div 8) stands for key code k. */
typedef UInt32 KeyMap[4];

#ifdef __cplusplus
static_assert(sizeof(EventRecord) == 16, "EventRecord is 16 bytes");
#endif

EXTERN_API(Boolean) GetNextEvent(EventMask eventMask, EventRecord* theEvent);
EXTERN_API(Boolean) WaitNextEvent(EventMask eventMask, EventRecord* theEvent, UInt32 sleep, RgnHandle mouseRgn);
EXTERN_API(Boolean) EventAvail(EventMask eventMask, EventRecord* theEvent);
EXTERN_API(Boolean) OSEventAvail(EventMask mask, EventRecord* theEvent);
EXTERN_API(Boolean) GetOSEvent(EventMask mask, EventRecord* theEvent);
EXTERN_API(OSErr) PostEvent(EventKind eventNum, UInt32 eventMsg);
EXTERN_API(OSErr) PPostEvent(EventKind eventCode, UInt32 eventMsg, EvQElPtr* qEl);
EXTERN_API(void) FlushEvents(EventMask whichMask, EventMask stopMask);
EXTERN_API(void) SetEventMask(EventMask theMask);
EXTERN_API(QHdrPtr) GetEvQHdr(void);

EXTERN_API(Boolean) Button(void);
EXTERN_API(Boolean) StillDown(void);
EXTERN_API(void) InitStillDown(void);
EXTERN_API(Boolean) WaitMouseUp(void);
EXTERN_API(void) GetMouse(Point* mouseLoc);
EXTERN_API(void) GetKeys(KeyMap theKeys);

EXTERN_API(UInt32) TickCount(void);
EXTERN_API(UInt32) GetDblTime(void);
EXTERN_API(UInt32) GetCaretTime(void);

/* High-level events are not supported: each call reports itself. */
EXTERN_API(SInt32) OSDispatch(void);
EXTERN_API(OSErr) AcceptHighLevelEvent(void* sender, UInt32* msgRefcon, Ptr msgBuff, UInt32* msgLen);
EXTERN_API(Boolean) GetSpecificHighLevelEvent(void* aFilter, void* yourDataPtr, OSErr* err);

TBX_EXTERN_C_END

#endif
