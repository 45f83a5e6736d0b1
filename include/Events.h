/*
 * Events.h: the Event Manager. Its calls and records come with the manager;
 * until then only the classic names that map onto the exports are here.
 */
#ifndef TBX_EVENTS_H
#define TBX_EVENTS_H

#include "MacTypes.h"
#include "Quickdraw.h"



#endif
