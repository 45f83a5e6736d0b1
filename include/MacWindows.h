/*
 * MacWindows.h: the Window Manager (older name Windows.h). Its calls and
 * records come with the manager; the Toolbox names of the calls exported
 * under shortened names, and the older names, are mapped here.
 */
#ifndef TBX_MACWINDOWS_H
#define TBX_MACWINDOWS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Events.h"

#pragma pack(push, 2)

struct ControlRecord;
typedef struct ControlRecord** ControlHandle;

/* A window begins with its graphics port, so that a window pointer is a
   port pointer. The library keeps the procID in windowDefProc (not a
   handle) and its own window information in dataHandle. */
typedef GrafPtr WindowPtr;
typedef WindowPtr WindowRef;

typedef struct WindowRecord {
  GrafPort port;
  short windowKind;
  Boolean visible;
  Boolean hilited;
  Boolean goAwayFlag;
  Boolean spareFlag;
  RgnHandle strucRgn;
  RgnHandle contRgn;
  RgnHandle updateRgn;
  Handle windowDefProc;
  Handle dataHandle;
  StringHandle titleHandle;
  short titleWidth;
  ControlHandle controlList;
  struct WindowRecord* nextWindow;
  PicHandle windowPic;
  SInt32 refCon;
} WindowRecord;
typedef WindowRecord* WindowPeek;

typedef struct CWindowRecord {
  CGrafPort port;
  short windowKind;
  Boolean visible;
  Boolean hilited;
  Boolean goAwayFlag;
  Boolean spareFlag;
  RgnHandle strucRgn;
  RgnHandle contRgn;
  RgnHandle updateRgn;
  Handle windowDefProc;
  Handle dataHandle;
  StringHandle titleHandle;
  short titleWidth;
  ControlHandle controlList;
  struct CWindowRecord* nextWindow;
  PicHandle windowPic;
  SInt32 refCon;
} CWindowRecord;
typedef CWindowRecord* CWindowPeek;
typedef CGrafPtr CWindowPtr;

#pragma pack(pop)

enum {
  dialogKind = 2,
  userKind = 8,
  documentProc = 0,
  dBoxProc = 1,
  plainDBox = 2,
  altDBoxProc = 3,
  noGrowDocProc = 4,
  movableDBoxProc = 5,
  zoomDocProc = 8,
  zoomNoGrow = 12,
  rDocProc = 16
};

/* FindWindow's part codes. */
enum {
  inDesk = 0,
  inMenuBar = 1,
  inSysWindow = 2,
  inContent = 3,
  inDrag = 4,
  inGrow = 5,
  inGoAway = 6,
  inZoomIn = 7,
  inZoomOut = 8
};

#ifndef TBX_NO_TOOLBOX_NAMES
#define CloseWindow CloseWindo
#define FindWindow FindWindo
#define MoveWindow MoveWindo
#define ShowWindow ShowWindo
#define DisposWindow DisposeWindow
#define NewWindowDefProc(userRoutine) (userRoutine)
#define NewWindowDefUPP(userRoutine) (userRoutine)
#endif

#endif
