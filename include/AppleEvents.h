/*
 * AppleEvents.h: the Apple Event Manager. Its calls come with the
 * peripheral managers, which report them as unsupported.
 */
#ifndef TBX_APPLEEVENTS_H
#define TBX_APPLEEVENTS_H

#include "MacTypes.h"
#include "Events.h"

#endif
