/*
 * TextEdit.h: TextEdit. Its calls and records come with the manager; the
 * older names are mapped here.
 */
#ifndef TBX_TEXTEDIT_H
#define TBX_TEXTEDIT_H

#include "MacTypes.h"
#include "Quickdraw.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define TESetJust TESetAlignment
#define TextBox TETextBox
#define TEGetScrapLen TEGetScrapLength
#define TESetScrapLen TESetScrapLength
#define SetClikLoop TESetClickLoop
#define SetWordBreak TESetWordBreak
#define NewTEClickLoopProc(userRoutine) (userRoutine)
#define NewTEClickLoopUPP(userRoutine) (userRoutine)
#define NewWordBreakProc(userRoutine) (userRoutine)
#define NewWordBreakUPP(userRoutine) (userRoutine)
#endif

#endif
