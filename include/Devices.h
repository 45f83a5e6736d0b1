/*
 * Devices.h: the Device Manager. Its calls come with the drivers.
 */
#ifndef TBX_DEVICES_H
#define TBX_DEVICES_H

#include "MacTypes.h"
#include "Files.h"



#endif
