/*
 * Controls.h: the Control Manager. Its calls and records come with the
 * manager; the older names are mapped here.
 */
#ifndef TBX_CONTROLS_H
#define TBX_CONTROLS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Menus.h"

#ifndef TBX_NO_TOOLBOX_NAMES
/* Older short names are macros for the current calls, so either spelling compiles to the same
   function; defining TBX_NO_TOOLBOX_NAMES before inclusion drops every one of them. */
#define GetCtlValue GetControlValue
#define SetCtlValue SetControlValue
#define GetCtlMin GetControlMinimum
#define SetCtlMin SetControlMinimum
#define GetCtlMax GetControlMaximum
#define SetCtlMax SetControlMaximum
#define GetCRefCon GetControlReference
#define SetCRefCon SetControlReference
#define GetCTitle GetControlTitle
#define SetCTitle SetControlTitle
#define GetCtlAction GetControlAction
#define SetCtlAction SetControlAction
#define GetCVariant GetControlVariant
#define GetAuxCtl GetAuxiliaryControlRecord
#define SetCtlColor SetControlColor
#define DisposControl DisposeControl
#define UpdtControl UpdateControls
/* The procedure constructors return the routine pointer unchanged and the disposer only evaluates
   its argument, so an action or definition procedure is passed and called as a plain function
   pointer. */
#define NewControlActionProc(userRoutine) (userRoutine)
#define NewControlActionUPP(userRoutine) (userRoutine)
#define DisposeControlActionUPP(upp) ((void)(upp))
#define NewControlDefProc(userRoutine) (userRoutine)
#endif

#endif
