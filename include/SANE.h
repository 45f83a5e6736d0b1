/*
 * SANE.h: the numerics package. Its calls come with the numerics.
 */
#ifndef TBX_SANE_H
#define TBX_SANE_H

#include "MacTypes.h"

#endif
