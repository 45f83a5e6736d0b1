/*
 * Retrace.h: vertical-blanking tasks. Their calls come with the Event
 * Manager.
 */
#ifndef TBX_RETRACE_H
#define TBX_RETRACE_H

#include "MacTypes.h"

#endif
