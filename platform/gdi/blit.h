/*
 * The one transfer engine behind BitBlt, StretchBlt, SetDIBitsToDevice and
 * StretchDIBits: a source surface scaled onto a DC's surface through the
 * DC's clip, colour rules and a ternary raster operation.
 */
#ifndef TBXWIN_GDI_BLIT_H
#define TBXWIN_GDI_BLIT_H

#include "gdi/gdi_objects.h"

namespace win::gdi {

// Destination rectangle in surface coordinates; source rectangle in source
// pixels. Negative extents mirror. The source may be null for raster
// operations that do not use it.
bool transferToDc(DeviceContext& dest, int32_t x, int32_t y, int32_t width, int32_t height,
                  const Surface* source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                  DWORD rop);

}  // namespace win::gdi

#endif
