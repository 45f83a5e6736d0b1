/*
 * Processes.h: the Process Manager. Its calls come with it; the Toolbox
 * name of the call exported under a shortened name is mapped here.
 */
#ifndef TBX_PROCESSES_H
#define TBX_PROCESSES_H

#include "MacTypes.h"
#include "Events.h"

#ifndef TBX_NO_TOOLBOX_NAMES
#define GetCurrentProcess GetCurrentProces
#endif

#endif
