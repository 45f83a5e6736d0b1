/*
 * EPPC.h: high-level events. Their calls come with the Event Manager.
 */
#ifndef TBX_EPPC_H
#define TBX_EPPC_H

#include "MacTypes.h"
#include "Events.h"
#include "PPCToolbox.h"

#endif
