/*
 * The library's own stop, note and caution icons: what GetResource gives
 * for 'ICON' 0, 1 and 2 when no open resource file has them, and what
 * PlotIcon draws for such a handle.
 */
#ifndef TBX_COLOR_BUILTIN_ICONS_H
#define TBX_COLOR_BUILTIN_ICONS_H

#include "MacTypes.h"

namespace tbx {

// A new 4-byte handle standing for built-in icon `id` (0 stop, 1 note,
// 2 caution); nullptr for other ids or when memory runs out.
Handle newBuiltInIcon(short id);
// The icon a handle stands for (0-2), or -1 for any other handle.
int builtInIconOf(Handle icon);
// The 32 x 32 image and mask of built-in icon `id`, 128 bytes each.
const uint8_t* builtInIconImage(int id);
const uint8_t* builtInIconMask(int id);

}  // namespace tbx

#endif
