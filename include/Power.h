/*
 * Power.h: the Power Manager. Its calls come with the peripheral managers.
 */
#ifndef TBX_POWER_H
#define TBX_POWER_H

#include "MacTypes.h"

#endif
