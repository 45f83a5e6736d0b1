/*
 * SegLoad.h: the segment loader. Code is not in segments here, so
 * UnloadSeg does nothing; the application's launch files come with their
 * calls.
 */
#ifndef TBX_SEGLOAD_H
#define TBX_SEGLOAD_H

#include "MacTypes.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define UnloadSeg(routineAddr) ((void)(routineAddr))
#endif

#endif
