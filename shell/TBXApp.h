/*
 * TBXApp.h: the application shell. It holds the Windows side every ported
 * application needs: the window classes of the session with a window
 * procedure that hands each message to the library's translation calls,
 * the frame window, the session and its globals, the application's
 * resource file, and the run of the application's own Toolbox main.
 */
#ifndef TBX_TBXAPP_H
#define TBX_TBXAPP_H

#include "TBXLib.h"

TBX_EXTERN_C_BEGIN

/* The window procedure of the session's window classes: routes every
   message to the translation call that owns it. */
LRESULT CALLBACK TBXApp_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

/* Registers the session's window classes (once per process) with
   TBXApp_WindowProc. */
void TBXApp_RegisterClasses(HINSTANCE instance);

/* Starts the session as an application runs: classes, the frame window,
   TBX_InitSession with `flags`, TBX_InitGlobals, and the application's
   resource file when one lies beside the executable. Returns the frame
   window, or null when the session could not start. */
HWND TBXApp_Start(const char* commandLine, UInt32 flags);
/* Ends the session and destroys the frame window. */
void TBXApp_Stop(void);

/* Optional, defined by the application: adjusts the session block (flags,
   accelerators, procedures, file names) and binds its own storage of the
   Toolbox globals in `globals` (initially all slots null: the library's
   storage) before the session starts. */
void TBXApp_Configure(TBX_SessionBlock* session, TBX_GlobalsBlock* globals);

/* Start, the application's Toolbox main, stop; the process exit code. */
int TBXApp_Run(int argc, char** argv, void (*toolboxMain)(void));

TBX_EXTERN_C_END

#endif
