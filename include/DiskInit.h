/*
 * DiskInit.h: the disk initialisation package. Its calls come with the
 * peripheral managers.
 */
#ifndef TBX_DISKINIT_H
#define TBX_DISKINIT_H

#include "MacTypes.h"

#endif
