/*
 * windows.h: umbrella header of the stand-in Windows platform. Each platform
 * library adds its own header here as it arrives.
 */
#ifndef TBXWIN_WINDOWS_H
#define TBXWIN_WINDOWS_H

#include "windef.h"
#include "winbase.h"
#include "wingdi.h"
#include "winuser.h"

#endif
