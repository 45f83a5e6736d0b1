/*
 * The entry points that session start-up and shutdown call in each manager.
 * Each manager defines its own; until a manager exists, src/session keeps a
 * weak placeholder for it marked NOT YET.
 */
#ifndef TBX_SESSION_SUBSYSTEMS_H
#define TBX_SESSION_SUBSYSTEMS_H

#include <cstdint>

#include "MacTypes.h"
#include "windef.h"

// Dialog Manager: the keyboard hook procedure of the application's thread.
extern "C" TBXAPI LRESULT T_DlgKeyHook(int code, WPARAM wParam, LPARAM lParam);

namespace tbx {

// Memory Manager: start-up step 9 and shutdown step 4.
void memoryStartUp();
void memoryShutDown();

// File Manager: the 64-entry file-handle table (start-up step 9, shutdown
// closes 2..63), the drive and volume table (TBX_InitGlobals step 3).
void fileHandlesReset();
void fileHandlesCloseAll();
void volumesBuild();

// Standard File: defaults at start-up, saved volume and directory from the
// current directory when the globals are bound.
void standardFileDefaults();
void standardFileBindGlobals();

// Launch files: the application parameters from the command line.
void appFilesBuild(const char* commandLine);

// Resource Manager: shutdown closes every open resource file.
void resourcesCloseAll();

// List Manager: the list table.
void listTableAllocate();
void listTableRelease();

// Printing Manager: defaults at start-up, document name when globals bind.
void printingDefaults();
void printingBindGlobals();

// Event Manager: reset the queue and the system event mask; let the message
// pump run for at most `timeoutMs` (Delay, SysBeep).
void eventQueueReset();
void eventPumpWait(uint32_t timeoutMs);

// Dialog Manager: restore the default error sound (ErrorSound(1)).
void alertSoundReset();

// QuickDraw: the one-pixel-pen switch changed; the current port's pen is stale.
void portPenOptionChanged();

// Printing Manager: the print and print-setup dialog hooks of the session.
void printingHooksSet(void* printDlgHook, void* prSetupDlgHook);

// Window Manager: dispose of every window and dialog and their objects.
void windowsDisposeAll();

// QuickDraw: release its GDI objects.
void quickdrawRelease();

// Font Manager: the session fonts.
void sessionFontsCreate();
void sessionFontsDelete();

}  // namespace tbx

#endif
