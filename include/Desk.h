/*
 * Desk.h: the desk-accessory calls. There are no desk accessories here:
 * SystemClick does nothing, SystemEdit answers false (the application
 * handles the edit command itself), OpenDeskAcc opens nothing. SystemTask
 * is the library's own (Traps.h).
 */
#ifndef TBX_DESK_H
#define TBX_DESK_H

#include "MacTypes.h"
#include "Traps.h"
#include "Events.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define SystemClick(theEvent, theWindow) ((void)(theEvent), (void)(theWindow))
#define SystemEdit(editCmd) ((void)(editCmd), (Boolean)0)
#define SystemEvent(theEvent) ((void)(theEvent), (Boolean)0)
#define SystemMenu(menuResult) ((void)(menuResult))
#define OpenDeskAcc(deskAccName) ((void)(deskAccName), (short)0)
#define CloseDeskAcc(refNum) ((void)(refNum))
#endif

#endif
