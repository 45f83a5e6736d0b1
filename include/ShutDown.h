/*
 * ShutDown.h: the Shutdown Manager. Its calls come with the peripheral
 * managers.
 */
#ifndef TBX_SHUTDOWN_H
#define TBX_SHUTDOWN_H

#include "MacTypes.h"

#endif
