/*
 * winuser_clipboard.h: the clipboard of the stand-in platform: one list of
 * formats in the order they were set, each with its data block (from
 * GlobalAlloc, owned by the clipboard once set), the registered format
 * names, and the viewer chain told of each change, synchronously, when the
 * clipboard is closed.
 */
#ifndef TBXWIN_WINUSER_CLIPBOARD_H
#define TBXWIN_WINUSER_CLIPBOARD_H

#include "windef.h"

WIN_EXTERN_C_BEGIN

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_UNICODETEXT 13

#define WM_DRAWCLIPBOARD 0x0308
#define WM_CHANGECBCHAIN 0x030D

/* FALSE (ERROR_ACCESS_DENIED) while another window has it open. */
BOOL WINAPI OpenClipboard(HWND newOwner);
BOOL WINAPI CloseClipboard(void);
/* Frees every format's data; the window that opened the clipboard becomes
   its owner. FALSE when the clipboard is not open. */
BOOL WINAPI EmptyClipboard(void);
/* Replaces the data of `format` (a format keeps its place in the order);
   NULL data stands for data rendered on request. Returns `data`, NULL when
   the clipboard is not open. */
HANDLE WINAPI SetClipboardData(UINT format, HANDLE data);
HANDLE WINAPI GetClipboardData(UINT format);
/* The format after `format` (0: the first), in the order they were set;
   0 at the end or when the clipboard is not open. */
UINT WINAPI EnumClipboardFormats(UINT format);
BOOL WINAPI IsClipboardFormatAvailable(UINT format);
int WINAPI CountClipboardFormats(void);
/* Formats 0xC000-0xFFFF, one per name (letter case ignored). */
UINT WINAPI RegisterClipboardFormatA(LPCSTR name);
int WINAPI GetClipboardFormatNameA(UINT format, LPSTR name, int maxCount);
HWND WINAPI GetClipboardOwner(void);
HWND WINAPI GetOpenClipboardWindow(void);
/* The viewer receives WM_DRAWCLIPBOARD after each change; returns the
   previous viewer, which the new one passes the message on to. */
HWND WINAPI SetClipboardViewer(HWND viewer);
BOOL WINAPI ChangeClipboardChain(HWND remove, HWND next);
HWND WINAPI GetClipboardViewer(void);

WIN_EXTERN_C_END

#endif
