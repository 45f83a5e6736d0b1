/*
 * What the window manager needs of the GDI: device contexts that view the
 * screen surface through a window (an origin and a visible region, both in
 * surface coordinates, changed as the window moves), and copying pixels of
 * a surface within it (moved windows, scrolling).
 */
#ifndef TBXWIN_GDI_WINDOW_DC_H
#define TBXWIN_GDI_WINDOW_DC_H

#include <cstdint>

#include "gdi/raster/region.h"
#include "gdi/raster/surface.h"
#include "windef.h"

namespace win::gdi {

// A new DC on the screen surface, seeing nothing until setWindowView.
HDC createWindowViewDc();
// Where device (0, 0) lies on the screen and what of it the DC may touch.
void setWindowView(HDC dc, POINT origin, const Region& visible);

// Copies the pixels of `destination` from (dx, dy) away on the same
// surface, as if all were read before any is written.
void copySurfaceArea(const Surface& surface, const Region& destination, int32_t dx, int32_t dy);

// Told, with the DC that realised a palette, when the screen's system
// palette changed; the window manager passes it on as WM_PALETTECHANGED.
using SystemPaletteListener = void (*)(HDC dc);
void setSystemPaletteListener(SystemPaletteListener listener);

}  // namespace win::gdi

#endif
