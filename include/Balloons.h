/*
 * Balloons.h: the Help Manager. Its calls come with the peripheral
 * managers, which report them as unsupported.
 */
#ifndef TBX_BALLOONS_H
#define TBX_BALLOONS_H

#include "MacTypes.h"
#include "Quickdraw.h"
#include "Menus.h"

#endif
