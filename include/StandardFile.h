/*
 * StandardFile.h: the Standard File dialogs. Their calls and records come
 * with them; the procedure constructors are here.
 */
#ifndef TBX_STANDARDFILE_H
#define TBX_STANDARDFILE_H

#include "MacTypes.h"
#include "Files.h"
#include "Dialogs.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define NewFileFilterProc(userRoutine) (userRoutine)
#define NewFileFilterUPP(userRoutine) (userRoutine)
#define NewDlgHookProc(userRoutine) (userRoutine)
#define NewDlgHookUPP(userRoutine) (userRoutine)
#define NewFileFilterYDProc(userRoutine) (userRoutine)
#define NewFileFilterYDUPP(userRoutine) (userRoutine)
#define NewDlgHookYDProc(userRoutine) (userRoutine)
#define NewDlgHookYDUPP(userRoutine) (userRoutine)
#define NewModalFilterYDProc(userRoutine) (userRoutine)
#define NewModalFilterYDUPP(userRoutine) (userRoutine)
#endif

#endif
