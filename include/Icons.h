/*
 * Icons.h: the icon utilities. Their calls come with icons and cursors.
 */
#ifndef TBX_ICONS_H
#define TBX_ICONS_H

#include "MacTypes.h"
#include "Quickdraw.h"



#endif
