/*
 * Lists.h: the List Manager. Its calls and records come with the manager;
 * the procedure constructors are here.
 */
#ifndef TBX_LISTS_H
#define TBX_LISTS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Controls.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define NewListSearchProc(userRoutine) (userRoutine)
#define NewListSearchUPP(userRoutine) (userRoutine)
#define NewListClickLoopProc(userRoutine) (userRoutine)
#define NewListClickLoopUPP(userRoutine) (userRoutine)
#define NewListDefProc(userRoutine) (userRoutine)
#endif

#endif
