/*
 * The part of the screen surface drawn since a display last showed it. Every
 * drawing path that may touch the screen notes the box it may have changed;
 * a display takes the union and shows only that, and only when there is one.
 */
#ifndef TBXWIN_GDI_SCREEN_DAMAGE_H
#define TBXWIN_GDI_SCREEN_DAMAGE_H

#include <cstdint>

#include "gdi/raster/region.h"
#include "gdi/raster/surface.h"

namespace win::gdi {

// Notes that `box` of `surface` may have changed; nothing unless the surface
// is the screen's.
void noteDamage(const Surface& surface, const Box& box);
// Notes the whole screen (a new palette, say).
void noteWholeScreenDamage();
// The union of what was noted since the last call, clipped to the screen;
// false when nothing was.
bool takeScreenDamage(Box& out);
// Counts every note, taken or not (a display can tell there was drawing).
uint64_t screenDamageCount();

}  // namespace win::gdi

#endif
