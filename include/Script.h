/*
 * Script.h: the Script Manager. Its calls come with the international
 * utilities.
 */
#ifndef TBX_SCRIPT_H
#define TBX_SCRIPT_H

#include "MacTypes.h"
#include "Quickdraw.h"



#endif
