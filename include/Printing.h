/*
 * Printing.h: the Printing Manager (older name PrintTraps.h). Its calls and
 * records come with the manager; the procedure constructors are here.
 */
#ifndef TBX_PRINTING_H
#define TBX_PRINTING_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Dialogs.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define NewPrIdleProc(userRoutine) (userRoutine)
#define NewPrIdleUPP(userRoutine) (userRoutine)
#define NewPItemProc(userRoutine) (userRoutine)
#define NewPItemUPP(userRoutine) (userRoutine)
#endif

#endif
