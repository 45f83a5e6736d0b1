/*
 * Scrap.h: the Scrap Manager. Its calls and records come with the
 * manager.
 */
#ifndef TBX_SCRAP_H
#define TBX_SCRAP_H

#include "MacTypes.h"



#endif
