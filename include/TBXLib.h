/*
 * TBXLib.h: the library's Windows-side interface: its own calls (TBX_...)
 * and the procedures Windows calls (T_...) that take Windows types, and the
 * two session records an application fills in: the session parameter block
 * and the globals pointer block. Pointer and handle fields are native width,
 * in the published order. Only this header brings Windows declarations in;
 * a classic source never includes it.
 */
#ifndef TBX_TBXLIB_H
#define TBX_TBXLIB_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "windef.h"
#include "wingdi.h"
#include "winuser.h"

TBX_EXTERN_C_BEGIN

/* Session flags (TBX_SessionBlock.flags, TBX_SetFlags). */
enum {
  kSessionMDI = 0x00000001,
  kSessionRawItemText = 0x00000002,
  kSessionHeapCheck = 0x00000004,
  kSessionSubAllocate = 0x00000008,
  kSessionScaleDialogs = 0x00000040,
  kSessionDirectProcs = 0x00000200,
  kSessionSwapProcWithID = 0x00008000,
  kSessionQuiet = 0x00020000,
  kSession3D = 0x00100000
};

typedef void* (*TBX_MakeProcPtr)(void* procedure, HINSTANCE instance);
typedef void (*TBX_FreeProcPtr)(void* address);

#pragma pack(push, 2)

/* The session parameter block handed to TBX_InitSession. `size` counts the
   bytes the caller supplies, at most sizeof(TBX_SessionBlock). */
typedef struct TBX_SessionBlock {
  SInt16 size;
  SInt16 reserved;
  SInt32 started;
  HINSTANCE hInstance;
  HWND hwndMain;
  HWND hwndMDIClient;
  UInt32 flags;
  HACCEL hAccel;
  TBX_MakeProcPtr makeProc;
  TBX_FreeProcPtr freeProc;
  void* scrapProc;
  void* swapResourceProc;
  const ResType* swapResourceTypes;
  const char* commandLine;
  void* printDlgHook;
  const char* startDirectory;
  const char* mainClassName;
  const char* subClassName;
  const char* subMDIClassName;
  const char* systemResFileName;
  const char* dibDriverName;
  void* prSetupDlgHook;
  const char* threeDBaseClassName;
} TBX_SessionBlock;

/* The globals pointer block handed to TBX_InitGlobals: 59 slots, each the
   address of application storage that holds one Toolbox global. */
enum { kTBXGlobalSlots = 59 };
typedef struct TBX_GlobalsBlock {
  SInt16 size;
  SInt16 reserved;
  void* slot[kTBXGlobalSlots];
} TBX_GlobalsBlock;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(offsetof(TBX_SessionBlock, hInstance) == 8, "session block layout");
static_assert(offsetof(TBX_GlobalsBlock, slot) == 4, "globals block layout");
#endif

/* ---- Session start-up, settings and shutdown ---------------------------- */

/* Starts the session from `block` (the fields that min(size,
   sizeof(TBX_SessionBlock)) bytes cover whole; a negative size counts as the
   whole record), fills in the defaults and copies those fields back; returns
   their byte count. */
TBXAPI SInt32 TBX_InitSession(TBX_SessionBlock* block);
/* Binds the Toolbox globals to the application's storage named by `block`
   (the slots that min(size, sizeof(TBX_GlobalsBlock)) bytes cover whole;
   negative counts as all). A null or uncovered slot gets storage of the
   library's own. Returns 0, or 1 when the system's major version is below 3. */
TBXAPI SInt32 TBX_InitGlobals(TBX_GlobalsBlock* block);
/* Ends the session; a second call only repeats the harmless steps. */
TBXAPI SInt32 TBX_ExitSession(void);

/* The session flags become (value AND mask) OR (flags AND NOT mask); then
   each switch named by a bit of `selector` takes that bit of `bits`. Returns
   the flags held before. */
TBXAPI UInt32 TBX_SetFlags(UInt32 mask, UInt32 value, UInt16 selector, UInt16 bits);

/* Library settings by selector (1-56). Returns the value held before the
   call; operation 1 then stores `value`. Values are pointer-wide so that the
   selectors holding procedures, menus and class names keep them whole. */
TBXAPI intptr_t TBX_SystemValue(SInt16 operation, SInt16 selector, intptr_t value);

/* Records the application's file type table and menu table (no copy);
   returns `fileTypeTable`. */
TBXAPI void* TBX_Set_MacWin(void* fileTypeTable, void* menuTable);

/* Recreates the three session brushes (window text, active caption and
   inactive caption colours); returns the last one. */
TBXAPI HBRUSH TBX_InitColors(void);

/* Builds in `out` (256 characters) the path of `name` beside the application:
   a plain name lies in its directory, a name starting with "." replaces its
   extension, a full path ("C:\...") is taken as it is. Returns `out`. */
TBXAPI char* TBX_MakeAppPathName(char* out, const char* name);

/* ---- Byte order and character sets ---------------------------------------- */

/* In-place conversions between big-endian (file) and host order; each is its
   own inverse. Pointers are not checked. */
TBXAPI void TBX_ByteSwapWORD(void* p);
TBXAPI void TBX_ByteSwapLONG(void* p);
TBXAPI void TBX_ByteSwapRect(void* p);
TBXAPI void TBX_ByteSwapWORDS(void* p, SInt32 byteCount);
TBXAPI void TBX_ByteSwapLONGS(void* p, SInt32 byteCount);
TBXAPI void TBX_ByteSwapFLOAT(void* p);
TBXAPI void TBX_ByteSwapFLOATS(void* p, SInt16 byteCount);
TBXAPI void TBX_ByteSwapDOUBLE(void* p);
TBXAPI void TBX_ByteSwapEXTENDED(void* p);
TBXAPI void TBX_ByteSwap881(void* p);
TBXAPI void TBX_ByteSwapCLUT(SInt16 toHost, void* ctab);

/* Big-endian reads that leave the data as it is (any alignment). */
TBXAPI UInt16 TBX_GetByteSwapWORD(const void* p);
TBXAPI UInt32 TBX_GetByteSwapLONG(const void* p);
TBXAPI void TBX_GetByteSwapRect(const void* src, Rect* dst);

/* Macintosh rectangles to Windows rectangles and back. */
TBXAPI void TBX_ConvMRtoWR(const Rect* macRect, RECT* winRect);
TBXAPI void TBX_ConvWRtoMR(const RECT* winRect, Rect* macRect);

/* Converts one resource's data in place by its type (no fallback procedure). */
TBXAPI SInt32 TBX_ByteSwap(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data);

/* Macintosh <-> Windows ANSI characters while the conversion switch
   (TBX_SystemValue selector 24) is on; src and dst may be the same. */
TBXAPI SInt16 TBX_MacToAnsiBuf(const void* src, void* dst, SInt16 count, SInt16 options);
TBXAPI SInt16 TBX_AnsiToMacBuf(const void* src, void* dst, SInt16 count);

/* ---- Path strings, file specifications and the file-handle layer ---------- */

/* Pascal <-> zero-terminated copies; CtoP cuts at 255 characters. The
   destination must hold 256 bytes (Pascal) or the length plus one (C). */
TBXAPI void TBX_CopyPtoC(ConstStr255Param source, char* destination);
TBXAPI void TBX_CopyCtoP(const char* source, StringPtr destination);
TBXAPI void TBX_CopyPtoP(ConstStr255Param source, StringPtr destination);

/* Host paths of Macintosh names; `path` holds 256 bytes. An unknown
   reference number or directory ID gives nsvErr or fnfErr and an empty path;
   a path longer than 255 characters gives bdNamErr. */
TBXAPI OSErr TBX_HFSpec(SInt32 dirID, SInt16 vRefNum, ConstStr255Param name, char* path);
TBXAPI OSErr TBX_FSpec(SInt16 vRefNum, ConstStr255Param name, char* path);
TBXAPI SInt32 TBX_DirIDFromPath(const char* path, SInt16* vRefNum, SInt16* wdRefNum);
TBXAPI SInt16 TBX_CurDirvRefNum(const char* path);
/* Splits `path` at its last ':' or '\'; `directory` and `file` hold 256 bytes. */
TBXAPI void TBX_SeparateFile(char* directory, char* file, const char* path);

/* The file-handle layer: reference numbers 2..63 over host files. Layer
   flags: bit 0 or 1 write access (else read-only), bit 4 or 5 deny others
   reading, bit 5 deny others writing. */
TBXAPI SInt16 TBX_FHOpen(const char* path, SInt16 flags, OSErr* error);
TBXAPI SInt16 TBX_FHCreate(const char* path, SInt16 flag);
TBXAPI SInt32 TBX_FHClose(SInt16 refNum);
TBXAPI SInt32 TBX_FHRead(SInt16 refNum, void* buffer, SInt32 count);
TBXAPI SInt32 TBX_FHWrite(SInt16 refNum, const void* buffer, SInt32 count);
TBXAPI SInt32 TBX_FHLSeek(SInt16 refNum, SInt32 distance, SInt16 method);
TBXAPI HANDLE TBX_FHMap(SInt16 refNum);
TBXAPI SInt16 TBX_FHUnMap(HANDLE file);
TBXAPI SInt32 TBX_FHGetAttr(SInt16 refNum);
TBXAPI OSErr TBX_FHSetEOF0(SInt16 refNum);
TBXAPI SInt16 TBX_FHReOpen(SInt16 flag, SInt16 refNum);
TBXAPI SInt16 TBX_FHReOpenAll(SInt16 flag);

/* ---- Resource data conversion ---------------------------------------------- */

/* Conversion procedures of the application, called with 32-bit arguments.
   The session's procedure gets the index of the type in swapResourceTypes,
   a file's procedure the type itself; the ID comes second when
   kSessionSwapProcWithID is set. */
typedef void (*TBX_SwapProcWithID)(SInt32 toHost, SInt32 typeOrIndex, SInt32 id, SInt32 size, void* data);
typedef void (*TBX_SwapProc)(SInt32 toHost, SInt32 typeOrIndex, SInt32 size, void* data);

TBXAPI SInt32 TBX_ByteSwap_Code(SInt16 toHost, ResType type, SInt16 id, SInt32 size, void* data,
                                void* fallbackProc);
TBXAPI void* TBX_SetSwapResourceProc(SInt16 refNum, void* proc);

/* ---- QuickDraw on device contexts ------------------------------------------ */

/* Opens a colour port drawing into `hdc`. */
EXTERN_API(short) OpenPortForHDC(CGrafPtr port, HDC hdc);
EXTERN_API(HDC) TBX_GetCurrentDC(void);
EXTERN_API(HDC) TBX_SwaphDC(HDC hdc, short mode);
EXTERN_API(HWND) TBX_SetWMgrPortDC(short enter, HWND hwnd, HDC hdc, const Rect* r);
EXTERN_API(BOOL) TBX_PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
EXTERN_API(void) TBX_RgnGetBBoxRECTFromRgn(RgnHandle rgn, RECT* winRect);
EXTERN_API(HRGN) TBX_RgnSetToRealRectRgn(RgnHandle rgn);
EXTERN_API(HRGN) TBX_RgnSetToFakeRectRgn(RgnHandle rgn);
EXTERN_API(short) TBX_SelectClipRgn(HDC hdc, RgnHandle rgn);

/* ---- Menus -------------------------------------------------------------------- */

/* The menu choice of a WM_COMMAND identifier ((menu number shl 8) + item - 1;
   -1 the quit command), kept for MenuSelect. */
EXTERN_API(void) TBX_EventMenuSel(SInt32 command);
/* WM_INITMENUPOPUP of a menu-bar menu: its items are built again. */
EXTERN_API(void) TBX_InitMenuMsg(HMENU hmenu);
EXTERN_API(short) TBX_MenuIDFromCMD(HMENU hmenu, UINT command);
EXTERN_API(short) TBX_MenuIDFromHMENU(HMENU hmenu);
/* The frame window's WM_MEASUREITEM and WM_DRAWITEM of owner-drawn items,
   WM_MENUSELECT and WM_ENTERIDLE. */
EXTERN_API(LRESULT) TBX_MenuUserItem(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
EXTERN_API(LRESULT) TBX_MenuSelect(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
EXTERN_API(LRESULT) TBX_EnterIdle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- Fonts ------------------------------------------------------------------- */

/* Fills a LOGFONTA followed by a 64-byte full name for the current port's
   font; returns the shared font when the port uses one, else 0. */
EXTERN_API(HFONT) TBX_GetBindTextAttributesHFONT(LOGFONTA* logFontPlus);
/* Font enumeration procedures that build the family list. */
EXTERN_API(int) T_EnumFont(const LOGFONTA* logFont, const TEXTMETRICA* metrics, DWORD fontType,
                           LPARAM data);
EXTERN_API(int) T_EnumFontSizes(const LOGFONTA* logFont, const TEXTMETRICA* metrics,
                                DWORD fontType, LPARAM data);

/* Colour QuickDraw on Windows bitmaps, device contexts and palettes. */
EXTERN_API(void) TBX_SetPixBM(PixMapHandle pm, HBITMAP bitmap);
EXTERN_API(HBITMAP) TBX_GetPixBM(PixMapHandle pm, HDC* hdc);
EXTERN_API(void) TBX_NextWriteIsToScreen(HDC dc);
EXTERN_API(void) TBX_DSSimple(PixMapHandle srcDIB, HDC dc, const Rect* srcRect,
                              const Rect* dstRect, short mode);
EXTERN_API(void) TBX_DSNotSimple(PixMapHandle srcDIB, HDC dc, const Rect* srcRect,
                                 const Rect* dstRect, short mode, RgnHandle maskRgn);
EXTERN_API(short) TBX_GetWindowsPalette(GrafPtr window, HPALETTE* palette);
EXTERN_API(short) TBX_QueryNewPalette(HWND hwnd);
EXTERN_API(void) TBX_PaletteChanged(HWND hwnd, WPARAM wParam);

/* ---- Offscreen drawing -------------------------------------------------------- */

/* Collects the current port's drawing inside `rect` (local coordinates) in
   a bitmap; TBX_EndOffScreen puts it on the port in one transfer. */
EXTERN_API(Boolean) TBX_BeginOffScreen(Boolean erase, const Rect* rect);
EXTERN_API(void) TBX_EndOffScreen(Boolean transfer, Boolean excludeUpdate, short mode);
EXTERN_API(Boolean) TBX_ExcludeUpdateRgn(GrafPtr port, Boolean exclude, RgnHandle* saved);
/* The DC the next OpenPort or OpenCPort draws into (how: 1 the shared memory
   DC, 2 a DC on the pixel map's pixels, else a new memory DC). */
EXTERN_API(HDC) TBX_OffScreenDC(PixMapHandle pm, short how);
/* Quarter turns (90 clockwise, -90 anticlockwise) and mirror images of a
   pixel map's bitmap. */
EXTERN_API(Boolean) TBX_OffScreenRotate(PixMapHandle pm, short angle);
EXTERN_API(Boolean) TBX_OffScreenFlip(PixMapHandle pm, Boolean horizontal);
/* A pixel map with its bitmap's bits in one handle, and back. */
EXTERN_API(Handle) TBX_PackPixMap(PixMapHandle pm);
EXTERN_API(PixMapHandle) TBX_UnpackPixMap(Handle packed);
/* Pixel maps over a packed DIB (header, colours, pixels) and over a bitmap. */
EXTERN_API(PixMapHandle) TBX_NewDIBPixMap(BITMAPINFO* dib);
EXTERN_API(PixMapHandle) TBX_NewDDBPixMap(HBITMAP bitmap, HPALETTE palette);
EXTERN_API(HBITMAP) TBX_CopyBM(HBITMAP bitmap);
EXTERN_API(BITMAPINFO*) TBX_GetDIBFromPixMap(PixMapHandle pm, Ptr* bits);
/* Moves a pixel map's pixels from Toolbox layout in memory into its DIB,
   and from its bitmap or DIB into a BitMap or PixMap in Toolbox layout. */
EXTERN_API(Boolean) TBX_FoldPixMap(PixMapHandle pm, const Rect* rect, short options);
EXTERN_API(Boolean) TBX_UnfoldPixMap(PixMapHandle pm, BitMap* dstBits, const Rect* srcRect,
                                     const Rect* dstRect, short options);

/* ---- Cursors ------------------------------------------------------------------- */

/* Makes (create and make), takes back (create only) or destroys (neither)
   the platform cursor of a Cursor record, or of a CCrsr when `colour`. */
EXTERN_API(HCURSOR) TBX_TranzitCursor(Boolean create, Boolean colour, void* crsr, Boolean make, Boolean swapped);

/* ---- Events and message translation ----------------------------------------- */

/* The pump's message hook: called with every message the pump takes;
   non-zero lets the pump process it, 0 drops it. */
typedef BOOL (*TBX_MessageHookProc)(HWND window, MSG* message);
/* Stands in for PeekMessageA inside the pump. */
typedef BOOL (*TBX_PeekMessageProc)(MSG* message, HWND window, UINT first, UINT last, UINT remove);

/* Each returns the hook it replaces. */
TBXAPI TBX_MessageHookProc TBX_SetMessageHook(TBX_MessageHookProc hook);
TBXAPI TBX_PeekMessageProc TBX_SetPeekMessageProc(TBX_PeekMessageProc procedure);
/* The playback flag of dialog key handling; returns the previous flag. */
TBXAPI SInt16 TBX_PlayBack(SInt16 flag);
/* One pass of the pump so that vertical-blanking tasks count down; the
   application calls it from its own timer. */
TBXAPI void TBX_VBL_Interrupt(void);

/* The translation calls a window procedure hands its messages to. */
TBXAPI LRESULT TBX_EventMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI SInt32 TBX_EventKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI void TBX_EventCommand(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI SInt32 TBX_EventUpdate(HWND window);
TBXAPI LRESULT TBX_EventActivate(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI void TBX_ActivateApp(SInt32 active);
TBXAPI SInt32 TBX_SysCommand(SInt32 frame, HWND window, UINT command);
TBXAPI LRESULT TBX_WindChange(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI SInt32 TBX_GetMinMaxInfo(HWND window, MINMAXINFO* info);
TBXAPI SInt32 TBX_GetMinMaxInfo2(HWND window, MINMAXINFO* info, SInt32 minWidth, SInt32 minHeight);
TBXAPI SInt32 TBX_GetMinMaxInfo4(HWND window, MINMAXINFO* info, SInt32 minWidth, SInt32 minHeight,
                                 SInt32 maxWidth, SInt32 maxHeight);
TBXAPI LRESULT TBX_MDIMessage(UINT message, WPARAM wParam, LPARAM lParam);
TBXAPI SInt32 TBX_MDIDefaultState(SInt32 set, SInt32 value);

/* The library's default procedure for the application's frame window: the
   window procedure passes it what it does not handle itself. */
TBXAPI LRESULT CALLBACK TBX_DefFrameWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

/* The mouse capture count shared with vertical-blanking tasks. */
TBXAPI void TBX_SetCapture(SInt32 on);
TBXAPI void TBX_SetWinCapture(GrafPtr window, SInt32 on);
TBXAPI SInt32 TBX_ForceCapture(SInt32 count);
TBXAPI void TBX_ForceDeactActPair(GrafPtr deactivate, GrafPtr activate);
/* The update test: true when the window has something to update. */
TBXAPI Boolean TBX_TestFocus(GrafPtr window);
TBXAPI Boolean TBX_TestUpdate(GrafPtr window, Boolean clear);

/* The Window Manager's calls on Windows handles and device contexts. */
TBXAPI GrafPtr TBX_GetwPtr(HWND hwnd, GrafPtr* window);
TBXAPI HWND TBX_GethWnd(GrafPtr window);
/* The window an update or activate event names: its message holds a 32-bit
   window identifier, since a window pointer is wider than the field. */
TBXAPI GrafPtr TBX_EventWindow(UInt32 message);
TBXAPI void TBX_GetCurHDCs(HDC* hdc, HDC* printerDC, SInt16* postScript);
TBXAPI void TBX_FixupSystemMenu(HWND hwnd, SInt32 data);
/* The window-creation hook (TBX_SystemValue selector 39): called after the
   library has created a window, with its handle, the creation arguments
   and whether the window belongs to a Toolbox window. */
typedef void (*TBX_WindowCreationHook)(HWND window, DWORD exStyle, const char* className, const char* windowName,
                                       DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                                       HINSTANCE instance, void* parameter, BOOL toolboxWindow);
/* Non-client messages of every Toolbox window. */
TBXAPI LRESULT TBX_NCMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

TBX_EXTERN_C_END

#endif
