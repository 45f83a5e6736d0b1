/* OSEvents.h: older name of the operating-system half of Events.h; forwards to Events.h. */
#include "Events.h"
