/*
 * TextServices.h: the Text Services Manager. Its calls come with the
 * peripheral managers, which report them as unsupported.
 */
#ifndef TBX_TEXTSERVICES_H
#define TBX_TEXTSERVICES_H

#include "MacTypes.h"
#include "Events.h"
#include "Menus.h"

#endif
