/*
 * Serial.h: the serial driver. Its calls come with the peripheral managers.
 */
#ifndef TBX_SERIAL_H
#define TBX_SERIAL_H

#include "MacTypes.h"
#include "Files.h"

#endif
