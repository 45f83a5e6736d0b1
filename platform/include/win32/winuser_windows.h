/*
 * winuser_windows.h: windows of the stand-in window manager: styles,
 * creation and destruction, relations and z-order, placement, window
 * longs, properties, text, geometry, the default procedures and MDI.
 * Included by winuser.h.
 */
#ifndef TBXWIN_WINUSER_WINDOWS_H
#define TBXWIN_WINUSER_WINDOWS_H

#include "windef.h"
#include "winuser_messages.h"

/* Declarations from here to WIN_EXTERN_C_END sit inside the block that macro pair opens and
   closes, so every function below shares one linkage setting. */
WIN_EXTERN_C_BEGIN

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
/* Callback type for EnumChildWindows and EnumWindows, each of which also takes an LPARAM of the
   same type the callback receives. */
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

/* ---- Styles --------------------------------------------------------------- */
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
/* WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000 = 0x00C00000), so `style &
   WS_CAPTION` is non-zero when only one of them is set; use `(style & WS_CAPTION) == WS_CAPTION`
   to ask for both. */
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
/* WS_MINIMIZEBOX and WS_MAXIMIZEBOX have the same values as WS_GROUP and WS_TABSTOP, so a style
   word alone cannot tell the two meanings of these bits apart. */
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
/* Worked value: 0x00C00000 | 0x00080000 | 0x00040000 | 0x00020000 | 0x00010000 = 0x00CF0000. */
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
/* Worked value: 0x80000000 | 0x00800000 | 0x00080000 = 0x80880000. */
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

/* Extended styles travel in their own DWORD (the exStyle argument and GWL_EXSTYLE), so their
   values may equal WS_ values without clashing. */
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
/* Worked value: 0x00000100 | 0x00000200 = 0x00000300. */
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)

/* ---- Classes -------------------------------------------------------------- */
typedef struct tagWNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  /* Sizes the window's extra bytes, which the non-negative GetWindowLongA offsets read. A 4-byte
     read at offset 8 covers bytes 8 to 11, so it stays inside them only when cbWndExtra is at
     least 12. */
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA, *PWNDCLASSEXA, *LPWNDCLASSEXA;

/* Named class slots for GetClassLongA and SetClassLongA; every one of them is negative. */
#define GCL_MENUNAME (-8)
#define GCL_HBRBACKGROUND (-10)
#define GCL_HCURSOR (-12)
#define GCL_HICON (-14)
#define GCL_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCL_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCL_HICONSM (-34)
/* The GCLP_ names equal their GCL_ indices because the class long slots are already pointer wide,
   so both spellings reach the same slot. Aliases exist only for the menu name, brush, cursor,
   icons, module and procedure, and not for the extra-byte counts, style or atom. */
#define GCLP_MENUNAME GCL_MENUNAME
#define GCLP_HBRBACKGROUND GCL_HBRBACKGROUND
#define GCLP_HCURSOR GCL_HCURSOR
#define GCLP_HICON GCL_HICON
#define GCLP_HMODULE GCL_HMODULE
#define GCLP_WNDPROC GCL_WNDPROC
#define GCLP_HICONSM GCL_HICONSM

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass);
BOOL WINAPI GetClassInfoExA(HINSTANCE module, LPCSTR className, LPWNDCLASSEXA windowClass);
/* The long slots hold pointer-wide values on this host. */
ULONG_PTR WINAPI GetClassLongA(HWND window, int index);
ULONG_PTR WINAPI SetClassLongA(HWND window, int index, LONG_PTR value);
/* The Ptr spellings are plain macros for the same functions, which is consistent with the
   pointer-wide slots. */
#define GetClassLongPtrA GetClassLongA
#define SetClassLongPtrA SetClassLongA
WORD WINAPI GetClassWord(HWND window, int index);
int WINAPI GetClassNameA(HWND window, LPSTR buffer, int size);

/* ---- Creation and destruction ----------------------------------------------
   CreateWindowExA sends WM_GETMINMAXINFO (overlapped and thick-framed
   windows), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then WM_SIZE and WM_MOVE,
   and shows a WS_VISIBLE window. DestroyWindow hides the window, sends
   WM_DESTROY to it before its children, then WM_NCDESTROY to each child
   before the window itself; owned windows go first. */
#define CW_USEDEFAULT ((int)0x80000000)
/* HWND_DESKTOP and HWND_TOP are both a null HWND, so what a 0 handle means depends on which
   argument it is passed in. */
#define HWND_DESKTOP ((HWND)0)
/* CW_USEDEFAULT is (int)0x80000000, which is the most negative value of a 32-bit int. */
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param);
/* Forwards its eleven arguments in order with an exStyle of 0. Each argument appears once in the
   expansion, so each is evaluated exactly once. */
#define CreateWindowA(c, n, s, x, y, w, h, p, m, i, a) CreateWindowExA(0, c, n, s, x, y, w, h, p, m, i, a)
BOOL WINAPI DestroyWindow(HWND window);

/* ---- Relations and z-order ------------------------------------------------ */
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
BOOL WINAPI IsWindow(HWND window);
BOOL WINAPI IsWindowVisible(HWND window);
BOOL WINAPI IsWindowEnabled(HWND window);
BOOL WINAPI IsIconic(HWND window);
BOOL WINAPI IsZoomed(HWND window);
BOOL WINAPI IsChild(HWND parent, HWND window);
HWND WINAPI GetParent(HWND window);
HWND WINAPI SetParent(HWND window, HWND parent);
HWND WINAPI GetWindow(HWND window, UINT relation);
HWND WINAPI GetTopWindow(HWND window);
HWND WINAPI GetNextWindow(HWND window, UINT relation);
HWND WINAPI GetDesktopWindow(void);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC procedure, LPARAM data);
BOOL WINAPI EnumWindows(WNDENUMPROC procedure, LPARAM data);
HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD process);

/* ---- Placement ------------------------------------------------------------ */
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
/* These are aliases, so a flags word built with SWP_DRAWFRAME tests true for SWP_FRAMECHANGED, and
   one built with SWP_NOREPOSITION tests true for SWP_NOOWNERZORDER. */
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
/* HWND_TOP and HWND_BOTTOM are the integers 0 and 1 cast to HWND. HWND_TOPMOST and HWND_NOTOPMOST
   first widen -1 and -2 to LONG_PTR, so on a 64-bit host HWND_TOPMOST has every bit set. */
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)

/* Several commands share a value (SW_NORMAL and SW_SHOWNORMAL are 1; SW_MAXIMIZE and
   SW_SHOWMAXIMIZED are 3), and SW_MAX equals the highest one, 11. A range check on a command is
   therefore `command >= 0 && command <= SW_MAX`. */
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
#define SW_MAX 11

BOOL WINAPI SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI ShowWindow(HWND window, int command);
BOOL WINAPI BringWindowToTop(HWND window);
BOOL WINAPI OpenIcon(HWND window);
BOOL WINAPI CloseWindow(HWND window);

/* ---- Window longs, properties, text --------------------------------------- */
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
/* The GWLP_ names equal their GWL_ indices because the named slots are pointer wide in both
   getters. No GWLP_ spelling exists for the style or extended style. */
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
/* Offsets 0 and up read the window's extra bytes: GetWindowLongA reads 4 of
   them, GetWindowLongPtrA pointer-wide values. The named slots are pointer
   wide in both. */
LONG_PTR WINAPI GetWindowLongA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongA(HWND window, int index, LONG_PTR value);
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index);
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
WORD WINAPI GetWindowWord(HWND window, int index);
WORD WINAPI SetWindowWord(HWND window, int index, WORD value);
LRESULT WINAPI CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int WINAPI GetDlgCtrlID(HWND window);
HWND WINAPI GetDlgItem(HWND dialog, int id);

BOOL WINAPI SetPropA(HWND window, LPCSTR name, HANDLE data);
HANDLE WINAPI GetPropA(HWND window, LPCSTR name);
HANDLE WINAPI RemovePropA(HWND window, LPCSTR name);

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text);
int WINAPI GetWindowTextA(HWND window, LPSTR buffer, int size);
int WINAPI GetWindowTextLengthA(HWND window);

/* ---- Geometry ------------------------------------------------------------- */
BOOL WINAPI GetWindowRect(HWND window, LPRECT rect);
BOOL WINAPI GetClientRect(HWND window, LPRECT rect);
BOOL WINAPI ScreenToClient(HWND window, LPPOINT point);
BOOL WINAPI ClientToScreen(HWND window, LPPOINT point);
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WINAPI WindowFromPoint(POINT point);
/* CWP_ALL is zero, meaning no skip bit at all. The other three are distinct single bits meant to
   be combined, for example 0x0003 is CWP_SKIPINVISIBLE | CWP_SKIPDISABLED. */
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

/* ---- Activation and focus ------------------------------------------------- */
HWND WINAPI SetActiveWindow(HWND window);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI GetForegroundWindow(void);
BOOL WINAPI SetForegroundWindow(HWND window);
HWND WINAPI SetFocus(HWND window);
HWND WINAPI GetFocus(void);

/* ---- Default procedures ---------------------------------------------------- */
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* ---- MDI ------------------------------------------------------------------ */
typedef struct tagCLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
} CLIENTCREATESTRUCT, *LPCLIENTCREATESTRUCT;

typedef struct tagMDICREATESTRUCTA {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCTA, *LPMDICREATESTRUCTA;

#define MDIS_ALLCHILDSTYLES 0x0001
LRESULT WINAPI DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI DefMDIChildProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI TranslateMDISysAccel(HWND client, LPMSG message);
HWND WINAPI CreateMDIWindowA(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                             int width, int height, HWND parent, HINSTANCE instance, LPARAM param);

/* ---- The scroll bar's size box --------------------------------------------- */
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_SIZEBOX 0x0008L
#define SBS_SIZEGRIP 0x0010L
/* Bar selectors are values, not bits: SB_BOTH is 3, while SB_HORZ | SB_VERT is only 1. Compare a
   selector with == instead of masking it. */
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

WIN_EXTERN_C_END

#endif
