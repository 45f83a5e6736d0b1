/* Windows.h: older name of the Window Manager's MacWindows.h; forwards to MacWindows.h. */
#include "MacWindows.h"
