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

/* Forward-declared so that ControlHandle, a pointer to a pointer, can type controlList without
   pulling in the control record's definition. */
struct ControlRecord;
typedef struct ControlRecord** ControlHandle;

/* A window begins with its graphics port, so that a window pointer is a
   port pointer. The library keeps the procID in windowDefProc (not a
   handle) and its own window information in dataHandle. */
typedef GrafPtr WindowPtr;
/* WindowRef, WindowPtr and GrafPtr are the same type, so any port call takes a window directly;
   casting the same pointer to WindowPeek reaches the window fields that follow the port. */
typedef WindowPtr WindowRef;

/* The port comes first and the window fields follow at 2-byte packing. Code reads them by casting
   a WindowPtr to WindowPeek, so the field order here is the layout the library and applications
   share. */
typedef struct WindowRecord {
  GrafPort port;
  /* dialogKind (2) and userKind (8) from the enum below are values for this field. */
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
  /* Chains window records into the window list as a singly linked list; it is typed with the
     struct tag because the WindowRecord typedef is not complete yet. */
  struct WindowRecord* nextWindow;
  PicHandle windowPic;
  SInt32 refCon;
} WindowRecord;
typedef WindowRecord* WindowPeek;

/* Matches WindowRecord field for field except that the port is a CGrafPort. Quickdraw.h asserts
   that sizeof(GrafPort) equals sizeof(CGrafPort), and the packing is the same, so windowKind
   through refCon sit at the same offsets in both records. */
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
/* A colour window pointer is a CGrafPtr, so it can be passed to any call that takes a colour port. */
typedef CGrafPtr CWindowPtr;

#pragma pack(pop)

/* The procID values are small numbers that combine by addition: zoomNoGrow (12) is zoomDocProc (8)
   plus noGrowDocProc (4). */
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
  /* FindWindo returns one of these codes; inGoAway pairs with TrackGoAway, and inZoomIn or
     inZoomOut is the partCode that TrackBox and ZoomWindow take. */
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

/* Everything up to TBX_EXTERN_C_END is declared with C linkage, so C and C++ callers bind to the
   same exported names. */
TBX_EXTERN_C_BEGIN

/* The window list, creation and closing. */
EXTERN_API(void) InitWindows(void);
/* Takes the same arguments as NewCWindow; the refCon given here is the value GetWRefCon reads and
   SetWRefCon replaces. */
EXTERN_API(WindowPtr) NewWindow(void* wStorage, const Rect* boundsRect, ConstStr255Param title, Boolean visible,
                                short procID, WindowPtr behind, Boolean goAwayFlag, SInt32 refCon);
EXTERN_API(WindowPtr) NewCWindow(void* wStorage, const Rect* boundsRect, ConstStr255Param title, Boolean visible,
                                 short procID, WindowPtr behind, Boolean goAwayFlag, SInt32 refCon);
EXTERN_API(WindowPtr) GetNewWindow(short windowID, void* wStorage, WindowPtr behind);
EXTERN_API(WindowPtr) GetNewCWindow(short windowID, void* wStorage, WindowPtr behind);
/* Exported under a shortened name; unless TBX_NO_TOOLBOX_NAMES is defined, the CloseWindow macro
   at the end of this header maps the Toolbox name onto it. */
EXTERN_API(void) CloseWindo(WindowPtr theWindow);
EXTERN_API(void) DisposeWindow(WindowPtr theWindow);

/* Order, visibility and highlighting. */
EXTERN_API(WindowPtr) FrontWindow(void);
EXTERN_API(void) SelectWindow(WindowPtr theWindow);
EXTERN_API(void) BringToFront(WindowPtr theWindow);
EXTERN_API(void) SendBehind(WindowPtr theWindow, WindowPtr behindWindow);
/* ShowWindow is mapped onto this name by the same macro block, as MoveWindow is onto MoveWindo. */
EXTERN_API(void) ShowWindo(WindowPtr theWindow);
EXTERN_API(void) HideWindow(WindowPtr theWindow);
EXTERN_API(void) ShowHide(WindowPtr theWindow, Boolean showFlag);
EXTERN_API(void) HiliteWindow(WindowPtr theWindow, Boolean fHilite);

/* Moving, sizing and zooming; what the user did to the frame. */
EXTERN_API(void) MoveWindo(WindowPtr theWindow, short hGlobal, short vGlobal, Boolean front);
/* Declared beside MoveWindo. Because the MoveWindow macro expands to MoveWindo, this call is
   reached only by its own TBX_ name. */
EXTERN_API(void) TBX_MoveWindow(WindowPtr theWindow, short hGlobal, short vGlobal, Boolean front);
EXTERN_API(void) SizeWindow(WindowPtr theWindow, short w, short h, Boolean fUpdate);
EXTERN_API(void) ZoomWindow(WindowPtr theWindow, short partCode, Boolean front);
EXTERN_API(void) DragWindow(WindowPtr theWindow, Point startPt, const Rect* boundsRect);
EXTERN_API(SInt32) DragGrayRgn(RgnHandle theRgn, Point startPt, const Rect* limitRect, const Rect* slopRect,
                               short axis, ProcPtr actionProc);
EXTERN_API(SInt32) GrowWindow(WindowPtr theWindow, Point startPt, const Rect* bBox);
EXTERN_API(Boolean) TrackGoAway(WindowPtr theWindow, Point thePt);
EXTERN_API(Boolean) TrackBox(WindowPtr theWindow, Point thePt, short partCode);
/* Returns one of the part codes above and writes the window that was hit through theWindow;
   callers reach it as FindWindow through the macro below. */
EXTERN_API(short) FindWindo(Point thePoint, WindowPtr* theWindow);

/* Updating. */
EXTERN_API(void) BeginUpdate(WindowPtr theWindow);
EXTERN_API(void) EndUpdate(WindowPtr theWindow);
EXTERN_API(void) InvalRect(const Rect* badRect);
EXTERN_API(void) InvalRgn(RgnHandle badRgn);
EXTERN_API(void) ValidRect(const Rect* goodRect);
EXTERN_API(void) ValidRgn(RgnHandle goodRgn);
EXTERN_API(void) CalcVis(WindowPtr theWindow);
EXTERN_API(void) CalcVisBehind(WindowPtr startWindow, RgnHandle clobberedRgn);
EXTERN_API(void) ClipAbove(WindowPtr window);
EXTERN_API(void) PaintOne(WindowPtr window, RgnHandle clobberedRgn);
EXTERN_API(void) PaintBehind(WindowPtr startWindow, RgnHandle clobberedRgn);
/* Takes an EventRecord, which is why this header includes Events.h. */
EXTERN_API(Boolean) CheckUpdate(EventRecord* theEvent);

/* Titles, values and the window manager's port. */
EXTERN_API(void) SetWTitle(WindowPtr theWindow, ConstStr255Param title);
EXTERN_API(void) GetWTitle(WindowPtr theWindow, Str255 title);
EXTERN_API(void) SetWRefCon(WindowPtr theWindow, SInt32 data);
EXTERN_API(SInt32) GetWRefCon(WindowPtr theWindow);
EXTERN_API(void) SetWindowPic(WindowPtr theWindow, PicHandle pic);
EXTERN_API(PicHandle) GetWindowPic(WindowPtr theWindow);
EXTERN_API(short) GetWVariant(WindowPtr theWindow);
EXTERN_API(void) GetWMgrPort(GrafPtr* wPort);
EXTERN_API(void) GetCWMgrPort(CGrafPtr* wMgrCPort);
EXTERN_API(RgnHandle) GetGrayRgn(void);
EXTERN_API(Boolean) GetAuxWin(WindowPtr theWindow, Handle* awHndl);
EXTERN_API(SInt32) PinRect(const Rect* theRect, Point thePt);

/* The library's own window calls (those taking Windows types are in TBXLib.h). */
EXTERN_API(void) TBX_SetMinWinSize(short width, short height);
EXTERN_API(void) TBX_SetwPtrMinSize(WindowPtr theWindow, short width, short height);
EXTERN_API(void) TBX_SetWindowParent(WindowPtr theWindow, WindowPtr parent);
EXTERN_API(void) TBX_WindowLocation(short mode, WindowPtr theWindow, Rect* r);
EXTERN_API(void) TBX_TopMainWnd(void);
EXTERN_API(void) TBX_CheckMaxWindowRect(Rect* r, short mode, Boolean keepPosition);
EXTERN_API(void) TBX_UpdateWindows(short mode);
EXTERN_API(Boolean) TBX_CheckUpdateRgn(WindowPtr theWindow);
EXTERN_API(void) TBX_ClipRectChange(GrafPtr port);
EXTERN_API(WindowPtr) TBX_FocusWindow(void);
/* The result is returned as an SInt32, and the Boolean is written through the iconic pointer. */
EXTERN_API(SInt32) TBX_WindDiffSize(WindowPtr theWindow, Boolean* iconic);

/* Closes the C-linkage block; the name macros that follow lie outside it because they are
   preprocessor mappings, not declarations. */
TBX_EXTERN_C_END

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
