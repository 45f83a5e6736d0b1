/*
 * Editions.h: the Edition Manager. Its calls come with the peripheral
 * managers, which report them as unsupported.
 */
#ifndef TBX_EDITIONS_H
#define TBX_EDITIONS_H

#include "MacTypes.h"
#include "Files.h"

#endif
