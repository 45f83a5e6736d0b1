/* PrintTraps.h: older name of Printing.h; forwards to Printing.h. */
#include "Printing.h"
