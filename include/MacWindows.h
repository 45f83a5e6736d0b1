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
