/*
 * The stand-in's display, for the session that starts an application: shows
 * the screen in a host window when one is available and headless mode is
 * not asked for (TBX_HEADLESS=1).
 */
#ifndef TBXWIN_TBXDISPLAY_H
#define TBXWIN_TBXDISPLAY_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// TRUE when the host window is open.
BOOL WINAPI TbxStartDisplay(void);
// Closes the host window; the run goes on headless.
void WINAPI TbxStopDisplay(void);

#ifdef __cplusplus
}
#endif

#endif
