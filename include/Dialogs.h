/*
 * Dialogs.h: the Dialog Manager. Its calls and records come with the
 * manager; the older names and the filter procedure constructors are
 * mapped here.
 */
#ifndef TBX_DIALOGS_H
#define TBX_DIALOGS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "MacWindows.h"
#include "Controls.h"
#include "TextEdit.h"
#include "Events.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define GetDItem GetDialogItem
#define SetDItem SetDialogItem
#define GetIText GetDialogItemText
#define SetIText SetDialogItemText
#define SelIText SelectDialogItemText
#define HideDItem HideDialogItem
#define ShowDItem ShowDialogItem
#define FindDItem FindDialogItem
#define DisposDialog DisposeDialog
#define DlgCut DialogCut
#define DlgCopy DialogCopy
#define DlgPaste DialogPaste
#define DlgDelete DialogDelete
#define UpdtDialog UpdateDialog
#define NewModalFilterProc(userRoutine) (userRoutine)
#define NewModalFilterUPP(userRoutine) (userRoutine)
#define DisposeModalFilterUPP(upp) ((void)(upp))
#define NewUserItemProc(userRoutine) (userRoutine)
#define NewUserItemUPP(userRoutine) (userRoutine)
#define DisposeUserItemUPP(upp) ((void)(upp))
#define NewResumeProc(userRoutine) (userRoutine)
#define NewSoundProc(userRoutine) (userRoutine)
#endif

#endif
