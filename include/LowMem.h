/*
 * LowMem.h: accessors of the low-memory globals. The globals the library
 * keeps are bound through the globals pointer block (TBX_InitGlobals); the
 * accessors come with the managers that own them.
 */
#ifndef TBX_LOWMEM_H
#define TBX_LOWMEM_H

#include "MacTypes.h"



#endif
