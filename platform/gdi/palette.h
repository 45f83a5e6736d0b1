/*
 * The system palette of a screen that runs as an 8-bit palette device
 * (the setting TBX_SCREEN_DEPTH=8): the screen surface's colour table is
 * the system palette, with the twenty static colours at 0-9 and 246-255
 * while SYSPAL_STATIC is in force. Realising a logical palette into a
 * screen DC maps its entries onto system entries.
 */
#ifndef TBXWIN_GDI_PALETTE_H
#define TBXWIN_GDI_PALETTE_H

#include "gdi/gdi_objects.h"

namespace win::gdi {

// Depth the screen is made at: 8 when the setting asks for a palette
// device, else 32.
int screenDepthSetting();
// Fills a new 8-bit screen's colour table with the start-up system palette.
void initialiseSystemPalette(Surface& screen);

// RealizePalette on a DC: the number of system entries that changed (the
// system palette listener is told when any did).
UINT realizeIntoDevice(HDC handle, DeviceContext& dc, HPALETTE palette, bool background);
UINT systemPaletteUse();
UINT changeSystemPaletteUse(UINT use);
// The surface pixel for PALETTEINDEX(index) on a DC: through the mapping
// of the DC's realised palette on the screen, the index itself elsewhere.
uint32_t paletteIndexPixel(DeviceContext& dc, uint32_t index);
// Forgets the mapping of a palette being deleted.
void forgetPalette(HPALETTE palette);

}  // namespace win::gdi

#endif
