/*
 * Timer.h: the Time Manager. Its calls come with the peripheral managers.
 */
#ifndef TBX_TIMER_H
#define TBX_TIMER_H

#include "MacTypes.h"

#endif
