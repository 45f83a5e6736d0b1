/*
 * The stand-in's region read in pieces: GetRegionData hands over every
 * rectangle at once, so a caller walking a large region would copy all of
 * it first; this reads a window of the rectangles into a small buffer.
 */
#ifndef TBXWIN_TBXREGION_H
#define TBXWIN_TBXREGION_H

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// Copies the region's rectangles first..first+count-1 (in the band order
// of GetRegionData, clipped to the rectangles there are) into `rects` and
// returns how many were copied; *total, when given, gets the region's
// rectangle count. 0 (and *total 0) for a bad handle.
DWORD WINAPI TbxGetRegionRects(HRGN region, DWORD first, DWORD count, RECT* rects, DWORD* total);

#ifdef __cplusplus
}
#endif

#endif
