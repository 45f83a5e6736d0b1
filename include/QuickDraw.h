/* QuickDraw.h: the spelling of Quickdraw.h some sources use; forwards to Quickdraw.h. */
#include "Quickdraw.h"
