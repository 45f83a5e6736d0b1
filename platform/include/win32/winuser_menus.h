/*
 * winuser_menus.h: menus of the stand-in platform. Menu objects and their
 * items, the menu bar a top-level window shows in its frame, the window's
 * system menu, and the modal loop that tracks a menu by mouse and keyboard
 * (TrackPopupMenu, and the menu bar through WM_SYSCOMMAND).
 */
#ifndef TBXWIN_WINUSER_MENUS_H
#define TBXWIN_WINUSER_MENUS_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

/* Item flags. */
#define MF_INSERT 0x00000000L
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L

/* TrackPopupMenu flags. */
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_NONOTIFY 0x0080L
#define TPM_RETURNCMD 0x0100L

/* WM_ENTERIDLE's wParam while a menu is tracked. */
#define MSGF_DIALOGBOX 0
#define MSGF_MENU 2

/* Owner-drawn items: WM_MEASUREITEM and WM_DRAWITEM. */
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010

typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *PMEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

/* For a menu item hwndItem holds the menu's handle. */
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT, *PDRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

/* ---- Menu objects ----------------------------------------------------------
   A popup item holds its submenu's handle in place of an identifier. An
   owner-drawn item's "text" is its item data. DestroyMenu destroys the
   submenus too; RemoveMenu takes an item out without destroying its
   submenu. A search by command looks into submenus. */
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL WINAPI ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem);
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
HMENU WINAPI GetMenu(HWND window);
BOOL WINAPI SetMenu(HWND window, HMENU menu);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
/* The item's flags (for a popup item the submenu's item count in the high
   byte), or (UINT)-1 when there is no such item. */
UINT WINAPI GetMenuState(HMENU menu, UINT id, UINT flags);
int WINAPI GetMenuStringA(HMENU menu, UINT id, LPSTR buffer, int size, UINT flags);
/* The previous MF_CHECKED / MF_GRAYED|MF_DISABLED state, or (DWORD)-1. */
DWORD WINAPI CheckMenuItem(HMENU menu, UINT id, UINT check);
BOOL WINAPI EnableMenuItem(HMENU menu, UINT id, UINT enable);
BOOL WINAPI HiliteMenuItem(HWND window, HMENU menu, UINT id, UINT hilite);
BOOL WINAPI DrawMenuBar(HWND window);
/* The window's own copy of the system menu (Restore, Move, Size, Minimize,
   Maximize, a separator and Close); with `revert` the copy is destroyed
   and the standard menu comes back (the result is then null). */
HMENU WINAPI GetSystemMenu(HWND window, BOOL revert);
/* Width of the check mark in the low word, height in the high word. */
LONG WINAPI GetMenuCheckMarkDimensions(void);

/* ---- Tracking --------------------------------------------------------------
   A modal loop that owns the mouse until an item is chosen or the menu is
   cancelled. `owner` receives WM_INITMENU, WM_INITMENUPOPUP, WM_MENUSELECT,
   WM_ENTERIDLE, WM_MEASUREITEM and WM_DRAWITEM, and the chosen item's
   WM_COMMAND (posted) unless TPM_RETURNCMD or TPM_NONOTIFY. With
   TPM_RETURNCMD the result is the chosen identifier (0 for none). `rect`
   is not used. */
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

WIN_EXTERN_C_END

#endif
