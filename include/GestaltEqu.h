/* GestaltEqu.h: older name of Gestalt.h; forwards to Gestalt.h. */
#include "Gestalt.h"
